// The engine's switches for its opening book.
#include "book/EngineOpeningBook.h"

#include <cstdlib>
#include <ctime>

#include "book/BookLocation.h"
#include "book/OpeningBook.h"

int loadOpeningBook(ChessBoard& engine, const std::string& name) {
    engine.useBook = true;
    engine.bookMaxMoves = 20;
    engine.bookProbe = findBookMove;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    return openingBook.load(locateBookFile(name, bookDataDirectories()));
}

void unloadOpeningBook(ChessBoard& engine) {
    engine.useBook = false;
    openingBook.clear();
}

ChessMove findBookMove(ChessBoard& engine) {
    const ChessMove drawn = openingBook.findMove(engine.node.hashKey);
    if (drawn.isEmpty()) return drawn;
    const u32 wanted = drawn.moveInt & ~ChessMove::CHECK_MARK_MASK;
    ChessMove moves[MAX_LIST_MOVES];
    const u32 count = engine.legalMoves(moves);
    for (u32 i = 0; i < count; i++)
        if ((moves[i].moveInt & ~ChessMove::CHECK_MARK_MASK) == wanted) return moves[i];
    return ChessMove();
}

std::vector<ChessOpeningBookMove> legalBookMoves(ChessBoard& engine) {
    std::vector<ChessOpeningBookMove> legal;
    const ChessOpeningBookNode* position = openingBook.findPosition(engine.node.hashKey);
    if (!position) return legal;
    ChessMove moves[MAX_LIST_MOVES];
    const u32 count = engine.legalMoves(moves);
    for (u32 i = 0; i < position->count && i < u32(MAX_BOOK_NODE_MOVES); i++) {
        const u32 wanted = position->moves[i].move.moveInt & ~ChessMove::CHECK_MARK_MASK;
        for (u32 j = 0; j < count; j++) {
            const ChessMove move = moves[j];
            if ((move.moveInt & ~ChessMove::CHECK_MARK_MASK) != wanted) continue;
            ChessOpeningBookMove entry = position->moves[i];
            entry.move = move;
            legal.push_back(entry);
            break;
        }
    }
    return legal;
}
