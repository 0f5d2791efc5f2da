#pragma once
// The static evaluation of a position, from the side to move's point of view.
#include "board/ChessBoardNode.h"
#include "eval/EvalWeights.h"

// The scale of a score that the material leaves whole, in 32nds.
inline constexpr int FULL_SCALE = 32;

// Scored with `weights` (the piece-square sums come from the node). With
// `lazy`, a material balance that lies far enough outside alpha..beta is
// returned as it is, without the positional terms.
int evaluate(const ChessBoardNode& node, const EvalWeights& weights, int alpha, int beta, bool lazy);

// Endings decided by the material alone: true with `score` set when the
// position is a draw; otherwise `scale` (in 32nds) is what the side ahead
// keeps of its score.
bool evalEndGames(const ChessBoardNode& node, int& score, int& scale);

// Another evaluation's value (the network's, side to move's view) with the
// same knowledge of endings as `evaluate`: 0 in a drawn one, scaled in one
// that is hard to win.
int withEndGameKnowledge(const ChessBoardNode& node, int value);

// The pawn counters of both colours in the node's matCount.
inline constexpr u64 PAWN_COUNT_FIELDS = 0xf0000000fULL;
// A single minor piece is worth 325: anything more is not insufficient.
inline constexpr i32 MAX_DRAWN_MATERIAL = 325;

// Neither side has a pawn and the pieces left cannot mate. The search asks at
// every node, so it stays inline.
inline bool insufficientMaterial(const ChessBoardNode& node) {
    return (node.matCount & PAWN_COUNT_FIELDS) == 0 && node.material[WHITE] + node.material[BLACK] <= MAX_DRAWN_MATERIAL;
}
