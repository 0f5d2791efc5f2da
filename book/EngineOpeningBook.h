#pragma once
// An engine's own opening book: the book file it loaded, answering for that
// engine only, and the switches that hand one to an engine or take it away.
#include <string>
#include <utility>
#include <vector>

#include "book/OpeningBook.h"
#include "engine/BookSource.h"
#include "engine/ChessBoard.h"

class EngineOpeningBook : public BookSource {
public:
    explicit EngineOpeningBook(ChessOpeningBook content = ChessOpeningBook()) : book(std::move(content)) {}
    // Only a legal move is drawn: a foreign or damaged book can then never
    // make the engine play an illegal move.
    ChessMove drawMove(ChessBoard& engine) override;
    std::vector<ChessOpeningBookMove> legalMoves(ChessBoard& engine) override;
    const ChessOpeningBook& content() const { return book; }

private:
    ChessOpeningBook book;
};

// Switches the book on and gives the engine the book read from the file, in
// Vardek's own format or Polyglot's, told apart by the content (the book
// stays on even when reading fails: an empty book simply yields no move).
// Returns 0 on failure; a file that is there but is neither kind of book
// then has `unreadable` (when given) say why.
int loadOpeningBook(ChessBoard& engine, const std::string& name, std::string* unreadable = nullptr);
// Switches the book off and drops the engine's book.
void unloadOpeningBook(ChessBoard& engine);
// The engine's book's moves for its position that are legal there, heaviest
// first; none without a book or when the book does not know the position.
std::vector<ChessOpeningBookMove> legalBookMoves(ChessBoard& engine);
