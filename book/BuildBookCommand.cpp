// The "-buildbook" command line: a fresh engine object builds the book.
#include "book/BookBuilder.h"
#include "book/OpeningBook.h"
#include "engine/ChessBoard.h"

int cmdBuildBook(const std::string& pgnFile, const std::string& bookFile, int depth, int count) {
    ChessBoard engine;
    engine.init(128);
    engine.newGame();
    ChessOpeningBook book;
    const int built = buildOpeningBook(engine, pgnFile, bookFile, depth, count, book);
    engine.free();
    return built;
}
