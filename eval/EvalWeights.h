#pragma once
// The evaluation's weights: a table of {middlegame, endgame} pairs indexed by
// the W_* offsets below, whose tuned values the tuner rewrites as
// eval/EvalWeightValues.cpp. Penalties are stored positive and subtracted
// where they apply. The structural constants (attack units, the lazy margin)
// stay here.
#include "board/ChessTypes.h"

enum WeightIndex : int {
    W_MATERIAL = 0,                     // by piece type; the king's stays 0
    W_BISHOP_PAIR = W_MATERIAL + 8,
    W_NO_PAWNS = W_BISHOP_PAIR + 1,     // penalty for a side without pawns
    W_TEMPO = W_NO_PAWNS + 1,
    W_PIECE_SQUARE = W_TEMPO + 1,       // pawn..king, 64 squares each, white's view, a1 first
    W_PASSED_PAWN = W_PIECE_SQUARE + 6 * 64,  // by relative rank
    W_DOUBLED_PAWN = W_PASSED_PAWN + 8,
    W_ISOLATED_PAWN = W_DOUBLED_PAWN + 1,
    W_BACKWARD_PAWN = W_ISOLATED_PAWN + 1,
    W_BLOCKED_PAWN = W_BACKWARD_PAWN + 1,
    W_BLOCKED_KNIGHT = W_BLOCKED_PAWN + 1,
    W_BLOCKED_BISHOP = W_BLOCKED_KNIGHT + 1,
    W_BLOCKED_ROOK = W_BLOCKED_BISHOP + 1,
    W_MOBILITY_KNIGHT = W_BLOCKED_ROOK + 1,  // by reachable squares
    W_MOBILITY_BISHOP = W_MOBILITY_KNIGHT + 9,
    W_MOBILITY_ROOK = W_MOBILITY_BISHOP + 14,
    W_MOBILITY_QUEEN = W_MOBILITY_ROOK + 15,
    W_KNIGHT_OUTPOST = W_MOBILITY_QUEEN + 28,  // by square, white's view
    W_ROOK_OPEN_FILE = W_KNIGHT_OUTPOST + 64,
    W_ROOK_SEMI_OPEN_FILE = W_ROOK_OPEN_FILE + 1,
    W_ROOK_ON_7TH = W_ROOK_SEMI_OPEN_FILE + 1,
    W_QUEEN_ON_7TH = W_ROOK_ON_7TH + 1,
    W_EARLY_QUEEN_MOVE = W_QUEEN_ON_7TH + 1,
    // King safety counts in the middlegame only: the endgame halves stay 0.
    W_MISSING_PAWN_SHIELD = W_EARLY_QUEEN_MOVE + 1,  // by relative rank of the nearest own pawn (0: none)
    W_KING_ATTACK = W_MISSING_PAWN_SHIELD + 8,       // by attack units
    W_UNCASTLED_KING = W_KING_ATTACK + 32,
    // Per rank of king distance: the enemy king's to a passed pawn less one's own, plus one.
    W_PASSED_KING_DISTANCE = W_UNCASTLED_KING + 1,
    W_THREAT_BY_PAWN = W_PASSED_KING_DISTANCE + 1,  // by the attacked piece's type
    W_THREAT_BY_MINOR = W_THREAT_BY_PAWN + 8,       // by the attacked piece's type
    W_HANGING_PIECE = W_THREAT_BY_MINOR + 8,        // attacked and not defended
    WEIGHT_COUNT = W_HANGING_PIECE + 1,
};

enum Stage : int { MG = 0, EG = 1 };

// One full set of weights. Each engine, the tuner and the tests hold their
// own, and the evaluation reads the set it is given: engines in one process
// may play with different weights.
struct EvalWeights {
    using Pair = i32[2];  // {middlegame, endgame}
    Pair values[WEIGHT_COUNT];

    Pair& operator[](int w) { return values[w]; }
    const Pair& operator[](int w) const { return values[w]; }
};

// The tuned weights that every engine starts from (read-only).
extern const EvalWeights defaultEvalWeights;

constexpr int pieceSquareIndex(int type, int whiteSquare) { return W_PIECE_SQUARE + (type - 1) * 64 + whiteSquare; }

// A named run of weights, for the trace, the tuner and the generated source.
struct WeightGroup {
    const char* name;
    int first;
    int count;
    int perLine;          // entries per line in the generated source
    bool middlegameOnly;  // the endgame halves are never read
};
extern const WeightGroup weightGroups[];
extern const int weightGroupCount;

// Fills the node's incremental piece-square tables (both colours) from the
// weights. The tables are the process's: they are filled once from the
// defaults, and the evaluation takes the piece-square sums from the node, not
// from the weights it is given. Only the tuner and the tests may fill them again.
void initPieceSquareTables(const EvalWeights& weights = defaultEvalWeights);

inline constexpr i32 maxGamePhase = 24;
// Bonuses that only scale king danger by the attacker's material.
inline constexpr i32 SCALE_BISHOP_PAIR = 50;
inline constexpr i32 SCALE_NO_PAWNS = 50;
// Distance of the material balance from the window beyond which the
// positional terms cannot bring the score back into it.
inline constexpr i32 LAZY_EVAL_MARGIN = 300;

inline constexpr i32 KING_ATTACK_UNITS_KNIGHT = 2;
inline constexpr i32 KING_ATTACK_UNITS_BISHOP = 2;
inline constexpr i32 KING_ATTACK_UNITS_ROOK = 3;
inline constexpr i32 KING_ATTACK_UNITS_QUEEN = 5;
inline constexpr i32 MAX_KING_ATTACK_UNITS = 31;
// One side's material in the initial position: full attacking strength.
inline constexpr i32 KING_SAFETY_MATERIAL_SCALE = 4075;
