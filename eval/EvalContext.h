#pragma once
// Working values of one evaluation, passed between its passes. Lives on the
// stack of evaluate(); nothing here outlives a call.
#include "board/ChessBoardNode.h"
#include "eval/EvalTrace.h"
#include "eval/EvalWeights.h"

struct EvalContext {
    i32 midScore;  // white's point of view
    i32 endScore;
    i32 adjustedMaterial[2];  // material with bishop-pair and no-pawn corrections, to scale king danger
    u64 pawnAttacks[2];
    // Union of the attack sets of all pieces of a type, per colour.
    u64 knightAttacks[2];
    u64 bishopAttacks[2];
    u64 rookAttacks[2];
    u64 queenAttacks[2];
    const EvalWeights* weights;  // the set this evaluation scores with
    EvalTrace* trace;            // null unless the terms are being traced

    // A score for colour c, from c's point of view.
    void addScore(EvalTerm term, int c, i32 mid, i32 end) {
        if (c == WHITE) {
            midScore += mid;
            endScore += end;
        } else {
            midScore -= mid;
            endScore -= end;
        }
        if (trace) [[unlikely]] {
            trace->terms[term][c][MG] += mid;
            trace->terms[term][c][EG] += end;
        }
    }
    // Weight w counted `times` for colour c.
    void add(EvalTerm term, int c, int w, i32 times = 1) {
        addScore(term, c, times * (*weights)[w][MG], times * (*weights)[w][EG]);
        count(w, c, float(times));
    }
    // Only what the tuner learns of a weight used in a scaled or rounded term.
    void count(int w, int c, float times) {
        if (trace) [[unlikely]] trace->uses[w][c] += times;
    }
};

// The passes, in the order evaluate runs them. The first sets the sums from
// material, piece-square totals and tempo; each later one adds white's terms
// to the sums and subtracts black's.
void evalMaterial(const ChessBoardNode& node, EvalContext& ctx);
void evalBlockedPieces(const ChessBoardNode& node, EvalContext& ctx);
void evalPawnStructure(const ChessBoardNode& node, EvalContext& ctx);
void evalPieces(const ChessBoardNode& node, EvalContext& ctx);
void evalKingSafety(const ChessBoardNode& node, EvalContext& ctx);
void evalThreats(const ChessBoardNode& node, EvalContext& ctx);
