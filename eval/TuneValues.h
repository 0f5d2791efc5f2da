#pragma once
// Evaluation weights and futility margins that a tuning script may change by
// name before a match starts.
#include "eval/EvalWeights.h"

// The weights that have names here, {middlegame, endgame}.
inline i32 (&EVAL_DOUBLED_PAWN)[2] = evalWeights[W_DOUBLED_PAWN];
inline i32 (&EVAL_ISOLATED_PAWN)[2] = evalWeights[W_ISOLATED_PAWN];
inline i32 (&EVAL_BACKWARD_PAWN)[2] = evalWeights[W_BACKWARD_PAWN];
inline i32 (&EVAL_ROOK_OPEN_FILE)[2] = evalWeights[W_ROOK_OPEN_FILE];
// Futility margin by remaining search depth in plies.
extern i32 FUTILITY_MARGIN[8];

// Largest magnitude a tuned value may take; anything beyond would outweigh a mate score.
constexpr i32 TUNE_VALUE_LIMIT = 32000;

// Stores the value, truncated toward zero, under the exact (case-sensitive) name;
// unknown names and NaN change nothing.
void setTuneValue(const char* name, float value);
