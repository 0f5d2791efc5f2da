#pragma once
// Helpers of the search reports that the protocol parsers share.
#include "engine/ChessBoard.h"

// UCI score of a line: mate in moves (negative when mated) or centipawns.
void uciScore(ChessBoard& b, int score, int& isMate, int& value);

// The first legal move of the engine's position, 0 when there is none.
// Overwrites the engine's root move list.
ChessMove firstLegalMove(ChessBoard& b);

// "bestmove <move>[ ponder <move>]" into out (at least 32 bytes); an empty
// move is written as the null move 0000.
int formatBestmove(ChessMove move, ChessMove ponder, char* out);
