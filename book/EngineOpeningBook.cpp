// The engine's switches for its opening book.
#include <cstdlib>
#include <ctime>

#include "book/OpeningBook.h"
#include "engine/ChessBoard.h"

int ChessBoard::loadOpeningBook(const std::string& name) {
    useBook = 1;
    bookMaxMoves = 20;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    return openingBook.load(name);
}

void ChessBoard::unloadOpeningBook() {
    useBook = 0;
    openingBook.clear();
}
