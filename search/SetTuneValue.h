#pragma once
// The hook behind "setvalue": a tuning script sets the search's futility
// margins and the evaluation's named weights before a match starts.

// Stores the value, truncated toward zero and held within TUNE_VALUE_LIMIT,
// under the exact (case-sensitive) name; unknown names and NaN change nothing.
void setTuneValue(const char* name, float value);
