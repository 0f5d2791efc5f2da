#pragma once
// Evaluation weights that a tuning script may change by name before a match
// starts (the search's hook for all named values is search/SetTuneValue.h).
#include <optional>

#include "eval/EvalWeights.h"

// Largest magnitude a tuned value may take; anything beyond would outweigh a mate score.
constexpr i32 TUNE_VALUE_LIMIT = 32000;

// The value a tuning script's number stores: truncated toward zero, held
// within the limit; none for NaN.
std::optional<i32> tuneValueOf(float value);

// Stores the value in both halves of the weight that the exact
// (case-sensitive) name sets: "doubledpawn", "isolatedpawn", "backwardpawn"
// or "rookopenfile"; false, changing nothing, for any other name.
bool setEvalTuneValue(EvalWeights& weights, const char* name, i32 value);
