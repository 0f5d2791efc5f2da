/*
 * Zeroes the whole table of reply scores.
 */
#include "search/ContinuationHistory.h"

#include <cstring>

// `sizeof table` spans every entry only while `table` stays an array.
void ContinuationHistory::clear() { std::memset(table, 0, sizeof table); }
