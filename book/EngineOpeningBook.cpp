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
    ChessBoardNode& node = engine.node;
    const Search& search = engine.search;
    const ChessMove drawn = openingBook.findMove(node.hashKey);
    if (drawn.isEmpty()) return drawn;
    const u32 wanted = drawn.moveInt & ~ChessMove::CHECK_MARK_MASK;
    for (u32 i = 0; i < search.rootMoveCount; i++) {
        const ChessMove move = search.rootMoves[i].move;
        if ((move.moveInt & ~ChessMove::CHECK_MARK_MASK) != wanted) continue;
        return isLegalMove(node, move) ? move : ChessMove();
    }
    return ChessMove();
}

std::vector<ChessOpeningBookMove> legalBookMoves(ChessBoard& engine) {
    std::vector<ChessOpeningBookMove> legal;
    const ChessOpeningBookNode* position = openingBook.findPosition(engine.node.hashKey);
    if (!position) return legal;
    engine.countLegalMoves();
    const Search& search = engine.search;
    for (u32 i = 0; i < position->count && i < u32(MAX_BOOK_NODE_MOVES); i++) {
        const u32 wanted = position->moves[i].move.moveInt & ~ChessMove::CHECK_MARK_MASK;
        for (u32 j = 0; j < search.rootMoveCount; j++) {
            const ChessMove move = search.rootMoves[j].move;
            if ((move.moveInt & ~ChessMove::CHECK_MARK_MASK) != wanted || !isLegalMove(engine.node, move)) continue;
            ChessOpeningBookMove entry = position->moves[i];
            entry.move = move;
            legal.push_back(entry);
            break;
        }
    }
    return legal;
}
