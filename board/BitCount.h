#pragma once
// One bit-count helper for the whole engine: the processor instruction in the
// popcount build, a portable count in the generic one. Both give the same value.
#include "board/ChessTypes.h"

inline int popCount(u64 b) {
#ifdef VARDEK_POPCOUNT
    return __builtin_popcountll(b);
#else
    b = b - ((b >> 1) & 0x5555555555555555ULL);
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return int((b * 0x0101010101010101ULL) >> 56);
#endif
}

inline int lsb(u64 b) { return __builtin_ctzll(b); }
inline int popLsb(u64& b) {
    int s = __builtin_ctzll(b);
    b &= b - 1;
    return s;
}
