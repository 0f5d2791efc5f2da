#pragma once
// An engine's Polyglot book: the moves of the engine's position that the
// book holds and that are legal there, drawn by weight.
#include <utility>
#include <vector>

#include "book/PolyglotBook.h"
#include "engine/BookSource.h"

class PolyglotOpeningBook : public BookSource {
public:
    explicit PolyglotOpeningBook(PolyglotBook content) : book(std::move(content)) {}
    ChessMove drawMove(ChessBoard& engine) override;
    std::vector<ChessOpeningBookMove> legalMoves(ChessBoard& engine) override;

private:
    PolyglotBook book;
};
