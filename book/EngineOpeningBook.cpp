// The engine's switches for its opening book.
#include <cstdlib>
#include <ctime>

#include "book/BookLocation.h"
#include "book/OpeningBook.h"
#include "engine/ChessBoard.h"

int ChessBoard::loadOpeningBook(const std::string& name) {
    useBook = 1;
    bookMaxMoves = 20;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    return openingBook.load(locateBookFile(name, bookDataDirectories()));
}

void ChessBoard::unloadOpeningBook() {
    useBook = 0;
    openingBook.clear();
}

ChessMove ChessBoard::findBookMove() {
    const ChessMove drawn = openingBook.findMove(node.hashKey);
    if (drawn.isEmpty()) return drawn;
    const u32 wanted = drawn.moveInt & ~ChessMove::CHECK_MARK_MASK;
    for (u32 i = 0; i < rootMoveCount; i++) {
        const ChessMove move = rootMoves[i].move;
        if ((move.moveInt & ~ChessMove::CHECK_MARK_MASK) != wanted) continue;
        return isLegalMove(node, move) ? move : ChessMove();
    }
    return ChessMove();
}
