#pragma once
// Constant weights and tables of the static evaluation. Pairs are
// {middlegame, endgame}. The few weights that can be changed at run time
// live in eval/TuneValues.h.
#include "board/ChessTypes.h"

inline constexpr i32 maxGamePhase = 24;
inline constexpr i32 EVAL_BISHOP_PAIR = 50;
inline constexpr i32 EVAL_NO_PAWNS = 50;
inline constexpr i32 TEMPO_BONUS[2] = {5, 5};
// Distance of the material balance from the window beyond which the
// positional terms cannot bring the score back into it.
inline constexpr i32 LAZY_EVAL_MARGIN = 300;

// Passed pawns by relative rank: [0..7] middlegame, [8..15] endgame.
inline constexpr i32 EVAL_PASSED_PAWN[16] = {
    0, 0, 0, 20, 50, 80, 100, 0,
    0, 10, 10, 40, 100, 160, 200, 0,
};

// Blocked and trapped pieces, middlegame only.
inline constexpr i32 BLOCKED_PAWN = 20;
inline constexpr i32 BLOCKED_KNIGHT = 100;
inline constexpr i32 BLOCKED_BISHOP = 100;
inline constexpr i32 BLOCKED_ROOK = 50;

inline constexpr i32 EVAL_ROOK_SEMI_OPEN_FILE[2] = {10, 10};
inline constexpr i32 EVAL_ROOK_ON_7TH[2] = {20, 20};
inline constexpr i32 EVAL_QUEEN_ON_7TH[2] = {10, 10};
inline constexpr i32 EVAL_EARLY_QUEEN_MOVE = 20;

// Mobility by the number of reachable squares.
inline constexpr i32 mobilityKnight_mid[9] = {-8, -4, 0, 4, 8, 12, 16, 20, 24};
inline constexpr i32 mobilityKnight_end[9] = {-8, -4, 0, 4, 8, 12, 16, 20, 24};
inline constexpr i32 mobilityBishop_mid[14] = {-8, -4, 0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44};
inline constexpr i32 mobilityBishop_end[14] = {-8, -4, 0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44};
inline constexpr i32 mobilityRook_mid[15] = {-8, -4, 0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48};
inline constexpr i32 mobilityRook_end[15] = {-8, -4, 0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48};
inline constexpr i32 mobilityQueen_mid[28] = {-2, -1, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                              12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
inline constexpr i32 mobilityQueen_end[28] = {-2, -1, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                              12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};

// Knight outposts by [colour][square]; a1 first, so black's rows are the
// white ones mirrored.
inline constexpr i32 pos_outpost_knight[2][64] = {
    {
        0, 0, 0,  0,  0,  0,  0, 0,   // rank 1
        0, 0, 0,  0,  0,  0,  0, 0,   // rank 2
        0, 0, 16, 32, 32, 16, 0, 0,   // rank 3
        0, 8, 16, 32, 32, 16, 8, 0,   // rank 4
        0, 8, 16, 16, 16, 16, 8, 0,   // rank 5
        0, 0, 0,  0,  0,  0,  0, 0,   // rank 6
        0, 0, 0,  0,  0,  0,  0, 0,   // rank 7
        0, 0, 0,  0,  0,  0,  0, 0,   // rank 8
    },
    {
        0, 0, 0,  0,  0,  0,  0, 0,   // rank 1
        0, 0, 0,  0,  0,  0,  0, 0,   // rank 2
        0, 0, 0,  0,  0,  0,  0, 0,   // rank 3
        0, 8, 16, 16, 16, 16, 8, 0,   // rank 4
        0, 8, 16, 32, 32, 16, 8, 0,   // rank 5
        0, 0, 16, 32, 32, 16, 0, 0,   // rank 6
        0, 0, 0,  0,  0,  0,  0, 0,   // rank 7
        0, 0, 0,  0,  0,  0,  0, 0,   // rank 8
    },
};

// King safety. Shield penalty by the relative rank of the nearest own pawn
// on the file (0: no pawn there).
inline constexpr i32 EVAL_MISSING_PAWN_SHIELD[8] = {50, 0, 10, 20, 30, 30, 30, 50};
// Penalty by attack units around the king; it rises steeply.
inline constexpr i32 king_attack_table[32] = {
    0,   2,   4,   8,   11,  16,  23,  31,  41,  54,  69,  89,  113, 142, 176, 216,
    262, 314, 371, 431, 494, 556, 616, 673, 725, 771, 811, 845, 874, 898, 918, 933,
};
inline constexpr i32 KING_ATTACK_UNITS_KNIGHT = 2;
inline constexpr i32 KING_ATTACK_UNITS_BISHOP = 2;
inline constexpr i32 KING_ATTACK_UNITS_ROOK = 3;
inline constexpr i32 KING_ATTACK_UNITS_QUEEN = 5;
// One side's material in the initial position: full attacking strength.
inline constexpr i32 KING_SAFETY_MATERIAL_SCALE = 4075;
inline constexpr i32 EVAL_UNCASTLED_KING = 20;
