#pragma once
// -evalnet: the network's value of positions, to compare with the trainer's.

// Loads the network file and prints, one line per FEN, the value in
// centipawns for the side to move, a tab and the FEN. 0 when the file is
// refused or a FEN cannot be set up (after the others are printed).
int cmdEvalNet(const char* file, const char* const* fens, int count);
