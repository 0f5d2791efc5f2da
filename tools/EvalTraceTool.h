#pragma once
// -evaltrace: the evaluation of one position, term by term.

// Prints the report for the FEN; 0 when the FEN cannot be set up, 1 otherwise.
int cmdEvalTrace(const char* fen);

class ChessBoard;
// The same report for the engine's current position, with its own weights,
// through the console (UCI's "eval").
void printEvalTrace(ChessBoard& engine);
