#pragma once
// The four castlings: the right each needs, the squares that must be empty
// or safe, and the move the generators list for it. The generators and the
// check of moves from outside both read this one table.
#include "board/ChessMove.h"

struct CastleRule {
    u8 right;         // CastleRight bit
    u32 kingFrom, kingTo;
    u32 crossed;      // the square the king passes over
    u32 rookSquare;
    u64 path;         // every square between king and rook: all must be empty
    ChessMove move;
};

// By colour (black first, as Color numbers them), then short and long.
inline constexpr CastleRule castleRules[2][2] = {
    {
        {CASTLE_BLACK_SHORT, SQ_E8, SQ_G8, SQ_F8, SQ_H8, (1ULL << SQ_F8) | (1ULL << SQ_G8), BLACK_SHORT_CASTLE},
        {CASTLE_BLACK_LONG, SQ_E8, SQ_C8, SQ_D8, SQ_A8, (1ULL << SQ_B8) | (1ULL << SQ_C8) | (1ULL << SQ_D8),
         BLACK_LONG_CASTLE},
    },
    {
        {CASTLE_WHITE_SHORT, SQ_E1, SQ_G1, SQ_F1, SQ_H1, (1ULL << SQ_F1) | (1ULL << SQ_G1), WHITE_SHORT_CASTLE},
        {CASTLE_WHITE_LONG, SQ_E1, SQ_C1, SQ_D1, SQ_A1, (1ULL << SQ_B1) | (1ULL << SQ_C1) | (1ULL << SQ_D1),
         WHITE_LONG_CASTLE},
    },
};
