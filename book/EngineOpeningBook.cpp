// An engine's own opening book.
#include "book/EngineOpeningBook.h"

#include <cstdlib>
#include <ctime>
#include <memory>

#include "book/BookFormat.h"
#include "book/BookLocation.h"
#include "book/PolyglotOpeningBook.h"

namespace {

// How many game moves an engine with a book takes from it before searching.
constexpr u32 BOOK_GAME_MOVES = 20;

// A move's code with the check mark cleared: a book file may store a move
// with or without it.
u32 withoutCheckMark(ChessMove move) { return move.moveInt & ~ChessMove::CHECK_MARK_MASK; }

}  // namespace

// Draws by hash key, then looks the move up among the legal ones and returns the board's own copy,
// whose check mark may differ from the stored one. If the drawn move is not legal here the result
// is empty, with no second draw.
ChessMove EngineOpeningBook::drawMove(ChessBoard& engine) {
    const ChessMove drawn = book.findMove(engine.node.hashKey);
    if (drawn.isEmpty()) return drawn;
    const u32 wanted = withoutCheckMark(drawn);
    ChessMove moves[MAX_LIST_MOVES];
    const u32 count = engine.legalMoves(moves);
    for (u32 i = 0; i < count; i++)
        if (withoutCheckMark(moves[i]) == wanted) return moves[i];
    return ChessMove();
}

std::vector<ChessOpeningBookMove> EngineOpeningBook::legalMoves(ChessBoard& engine) {
    std::vector<ChessOpeningBookMove> legal;
    const ChessOpeningBookNode* position = book.findPosition(engine.node.hashKey);
    if (!position) return legal;
    ChessMove moves[MAX_LIST_MOVES];
    const u32 count = engine.legalMoves(moves);
    // Stops at MAX_BOOK_NODE_MOVES even when the stored count is larger.
    for (u32 i = 0; i < position->count && i < u32(MAX_BOOK_NODE_MOVES); i++) {
        const u32 wanted = withoutCheckMark(position->moves[i].move);
        for (u32 j = 0; j < count; j++) {
            if (withoutCheckMark(moves[j]) != wanted) continue;
            // The copy keeps the entry's other book data, and only its move is replaced by the
            // generated one.
            ChessOpeningBookMove entry = position->moves[i];
            entry.move = moves[j];
            legal.push_back(entry);
            break;
        }
    }
    return legal;
}

// Book use and the move limit are set before the file is examined, so they hold even when loading
// fails. The unreadable text is written only for a file of neither format.
int loadOpeningBook(ChessBoard& engine, const std::string& name, std::string* unreadable) {
    engine.useBook = true;
    engine.bookMaxMoves = BOOK_GAME_MOVES;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    const std::string path = locateBookFile(name, bookDataDirectories());
    BookFileContent content = readBookFile(path);
    if (content.format == BookFormat::POLYGLOT) {
        engine.book = std::make_unique<PolyglotOpeningBook>(PolyglotBook(content.data));
        return 1;
    }
    if (content.format == BookFormat::UNREADABLE) {
        if (unreadable) *unreadable = content.why;
        // An empty book replaces any earlier one, so the engine does not go on playing from the
        // previous file.
        engine.book = std::make_unique<EngineOpeningBook>();
        return 0;
    }
    ChessOpeningBook book;
    // Own books and missing files both arrive here. The loader is given the path, not the bytes
    // already read, and its book is installed whatever it returns.
    const int loaded = book.load(path);
    engine.book = std::make_unique<EngineOpeningBook>(std::move(book));
    return loaded;
}

void unloadOpeningBook(ChessBoard& engine) {
    engine.useBook = false;
    engine.book.reset();
}

std::vector<ChessOpeningBookMove> legalBookMoves(ChessBoard& engine) {
    // The pointer is null after unloadOpeningBook, which gives an empty list.
    return engine.book ? engine.book->legalMoves(engine) : std::vector<ChessOpeningBookMove>();
}
