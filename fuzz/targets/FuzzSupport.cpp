/*
 * Turns raw input bytes into a string or a scratch file, hands the targets one reused engine, and
 * aborts the process when a checked property fails.
 */
#include "fuzz/targets/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

std::string fuzzText(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::string fuzzScratchPath(const char* tag) {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/vardek-fuzz-" + std::to_string(getpid()) + "-" + tag;
}

std::string fuzzScratchFile(const char* tag, const uint8_t* data, size_t size) {
    std::string path = fuzzScratchPath(tag);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    fuzzCheck(f != nullptr, "cannot write a scratch file");
    // An empty input still leaves an empty file, without passing data to fwrite.
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

ChessBoard& fuzzEngine() {
    static ChessBoard* engine = [] {
        auto* e = new ChessBoard();
        e->init(1);
        return e;
    }();
    // Resets the shared object on every call, so references from earlier calls see the new game
    // too.
    engine->newGame();
    return *engine;
}

void fuzzCheck(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz property failed: %s\n", what);
    std::abort();
}
