#pragma once
// The evaluation taken apart: what every term gave each side, and how often
// each weight was counted, for the -evaltrace report and the tuner.
#include <string>

#include "board/ChessBoardNode.h"
#include "eval/EvalWeights.h"

enum EvalTerm : int {
    TERM_MATERIAL,
    TERM_PIECE_SQUARE,
    TERM_TEMPO,
    TERM_BLOCKED,
    TERM_PAWNS,
    TERM_PASSED,
    TERM_MOBILITY,
    TERM_OUTPOSTS,
    TERM_ROOKS_QUEENS,
    TERM_KING_SAFETY,
    TERM_THREATS,
    TERM_COUNT,
};
extern const char* const evalTermNames[TERM_COUNT];

struct EvalTrace {
    i32 terms[TERM_COUNT][2][2];  // [term][colour][MG/EG], each side's own point of view
    float uses[WEIGHT_COUNT][2];  // [weight][colour]: scaled terms count fractions
    i32 midScore;                 // white's point of view, before the blend
    i32 endScore;
    i32 phase;   // 0 (bare kings and pawns) .. maxGamePhase
    i32 scale;   // 32nds that the side ahead keeps (0: a drawn ending)
    i32 white;   // the evaluation from white's point of view
    i32 score;   // the evaluation from the side to move's point of view
};

// Evaluates with `weights`, the full window and no lazy exit, filling `trace`; returns the score.
int traceEvaluation(const ChessBoardNode& node, const EvalWeights& weights, EvalTrace& trace);

// The report: one line per term with both sides' middlegame, endgame and
// tapered values, then the phase, the scale and the total.
std::string formatEvalTrace(const EvalTrace& trace, int sideToMove);
