#pragma once
// Small readers of command text that every protocol and the configuration share.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

inline bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The whole text is the word.
inline bool isWord(const char* text, const char* word) { return std::strcmp(text, word) == 0; }

inline int clampInt(long long v, long long lo, long long hi) { return int(v < lo ? lo : (v > hi ? hi : v)); }

// A decimal number as atoi reads it, held at the int limits instead of
// overflowing; *end, when asked for, is set after the digits read.
inline int toInt(const char* text, const char** end = nullptr) {
    char* stop = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &stop, 10);
    if (end) *end = stop;
    return clampInt(v, INT_MIN, INT_MAX);
}

// A move's text as the engine writes it against one an interface sent, over
// `length` characters: the promotion letter may come in capitals (e7e8Q).
inline bool sameMoveText(const char* own, const char* given, std::size_t length) {
    for (std::size_t i = 0; i < length; i++)
        if (own[i] != std::tolower(static_cast<unsigned char>(given[i]))) return false;
    return true;
}
