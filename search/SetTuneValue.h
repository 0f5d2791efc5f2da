#pragma once
// The hook behind "setvalue": a tuning script sets an engine's search
// margins and evaluation weights by name before a match starts.
#include "search/SearchParameters.h"

// Stores the value in `values`, truncated toward zero and held within
// TUNE_VALUE_LIMIT, under the exact (case-sensitive) name; unknown names and
// NaN change nothing. The names are SearchMargins' (search/SearchParameters.h)
// and the evaluation's (eval/TuneValues.h).
void setTuneValue(TunedValues& values, const char* name, float value);
