#pragma once
// Working values of one evaluation, passed between its passes. Lives on the
// stack of evaluate(); nothing here outlives a call.
#include "board/ChessBoardNode.h"

struct EvalContext {
    i32 midScore;  // white's point of view
    i32 endScore;
    i32 adjustedMaterial[2];  // material with bishop-pair and no-pawn corrections
    u64 pawnAttacks[2];
    // Union of the attack sets of all pieces of a type, per colour.
    u64 knightAttacks[2];
    u64 bishopAttacks[2];
    u64 rookAttacks[2];
    u64 queenAttacks[2];
};

// The passes, in the order evaluate runs them. The first sets the sums from
// material, piece-square totals and tempo; each later one adds white's terms
// to the sums and subtracts black's.
void evalMaterial(const ChessBoardNode& node, EvalContext& ctx);
void evalBlockedPieces(const ChessBoardNode& node, EvalContext& ctx);
void evalPawnStructure(const ChessBoardNode& node, EvalContext& ctx);
void evalPieces(const ChessBoardNode& node, EvalContext& ctx);
void evalKingSafety(const ChessBoardNode& node, EvalContext& ctx);
