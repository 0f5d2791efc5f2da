#pragma once
// The engine's switches for its opening book (the shared `openingBook`).
#include <string>
#include <vector>

#include "book/OpeningBook.h"
#include "engine/ChessBoard.h"

// Switches the book on and loads it (the book stays on even when loading
// fails: an empty book simply yields no move).
int loadOpeningBook(ChessBoard& engine, const std::string& name);
void unloadOpeningBook(ChessBoard& engine);
// A book move for the engine's position, drawn from `openingBook`, when it is
// a legal move here (`search.rootMoves` must hold the position's generated
// moves); otherwise the empty move. A foreign or damaged book can then never
// make the engine play an illegal move.
ChessMove findBookMove(ChessBoard& engine);
// The book's moves for the engine's position that are legal there, heaviest
// first; none when the book does not know the position.
std::vector<ChessOpeningBookMove> legalBookMoves(ChessBoard& engine);
