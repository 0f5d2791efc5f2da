#pragma once
// -tbprobe: what the Syzygy tablebases along a path say of one position.

// Prints "WDL <Win|CursedWin|Draw|BlessedLoss|Loss>" and "DTZ <plies>" (the
// words of the fathom program) for the FEN; 0 when the FEN cannot be set up
// or the position is not in the tables, 1 otherwise.
int cmdTablebaseProbe(const char* path, const char* fen);
