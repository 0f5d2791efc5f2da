#pragma once
// Building an opening book file from the beginnings of a PGN file's games.
#include <string>

class ChessBoard;
class ChessOpeningBook;

// Enters the beginnings (up to `depth` half-moves) that at least `count` games
// share into `book` and writes it to `bookFile`, replaying them on the
// engine's board; 0 only when the PGN file cannot be read.
int buildOpeningBook(ChessBoard& engine, const std::string& pgnFile, const std::string& bookFile, int depth, int count,
                     ChessOpeningBook& book);

// The "-buildbook" command: the same with a fresh engine object.
int cmdBuildBook(const std::string& pgnFile, const std::string& bookFile, int depth, int count);
