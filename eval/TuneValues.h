#pragma once
// Evaluation weights that a tuning script may change by name before a match
// starts (the search's hook for all named values is search/SetTuneValue.h).
#include <optional>

#include "eval/EvalWeights.h"

// The weights that have names here, {middlegame, endgame}.
inline i32 (&EVAL_DOUBLED_PAWN)[2] = evalWeights[W_DOUBLED_PAWN];
inline i32 (&EVAL_ISOLATED_PAWN)[2] = evalWeights[W_ISOLATED_PAWN];
inline i32 (&EVAL_BACKWARD_PAWN)[2] = evalWeights[W_BACKWARD_PAWN];
inline i32 (&EVAL_ROOK_OPEN_FILE)[2] = evalWeights[W_ROOK_OPEN_FILE];

// Largest magnitude a tuned value may take; anything beyond would outweigh a mate score.
constexpr i32 TUNE_VALUE_LIMIT = 32000;

// The value a tuning script's number stores: truncated toward zero, held
// within the limit; none for NaN.
std::optional<i32> tuneValueOf(float value);

// Stores the value under an evaluation weight's exact (case-sensitive)
// name; false, changing nothing, for any other name.
bool setEvalTuneValue(const char* name, i32 value);
