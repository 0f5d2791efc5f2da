// Entering the beginnings of a PGN collection into the opening book.
//
// Every beginning that at least `count` games share is a book move: its last
// half-move, played in the position its shorter beginning reaches, weighted by
// the number of games. A beginning's shorter beginnings come before it in
// order of first appearance and are shared by at least as many games, so each
// beginning adds exactly its last move (the moves before it are already in the
// book with the values that are kept). Walking the tree of beginnings once,
// each position replayed once, gives the book that replaying every beginning
// from the start would give, in the same order of insertion.
#include <cstring>

#include "book/OpeningBook.h"
#include "book/OpeningCollector.h"
#include "book/PgnScanner.h"
#include "engine/ChessBoard.h"

namespace {

constexpr u32 NONE = 0xffffffffu;

struct BookReplay {
    ChessBoard& engine;
    const OpeningCollector& collector;
    std::vector<u32> firstChild;
    std::vector<u32> nextSibling;
    std::vector<u64> keys;
    std::vector<ChessMove> moves;
    std::vector<u8> playable;

    void generateRootMoves() {
        ChessBoardNode& node = engine.node;
        if (node.inCheck()) {
            engine.moveListCount = node.generateKingEvasion(engine.moveList);
        } else {
            const unsigned captures = node.generateMovesC(engine.moveList);
            engine.moveListCount = captures + node.generateMovesNC(engine.moveList + captures);
        }
    }

    // The move text read in the current position, when it names one of the
    // position's generated moves. The text reader takes castling texts
    // without looking at the position, hence the check against the list.
    bool readGeneratedMove(const char* text, ChessMove& move) {
        char buffer[MAX_OPENING_MOVE_TEXT + 1];
        copyTextCut(buffer, sizeof buffer, text);
        generateRootMoves();
        if (!engine.createMove(buffer, move)) return false;
        const u32 wanted = move.moveInt & ~ChessMove::CHECK_MARK_MASK;
        for (u32 i = 0; i < engine.moveListCount; i++)
            if ((engine.moveList[i].move.moveInt & ~ChessMove::CHECK_MARK_MASK) == wanted) return true;
        return false;
    }

    // A beginning whose move cannot be read, or reads as an illegal move (the
    // reader may pick a pinned piece), ends there: nothing below it enters
    // the book.
    void visit(u32 parent) {
        ChessBoardNode& node = engine.node;
        for (u32 child = parent == NONE ? rootFirst : firstChild[parent]; child != NONE; child = nextSibling[child]) {
            ChessMove move;
            if (!readGeneratedMove(collector.text(collector.entries[child].text), move)) continue;
            const u64 key = node.hashKey;
            node.makeMove(move);
            if (!moverKingAttacked(node)) {
                keys[child] = key;
                moves[child] = move;
                playable[child] = 1;
                visit(child);
            }
            node.unMakeMove(move);
        }
    }

    u32 rootFirst = NONE;
};

}  // namespace

int buildOpeningBook(ChessBoard& engine, const std::string& pgnFile, const std::string& bookFile, int depth, int count,
                     ChessOpeningBook& book) {
    OpeningCollector collector;
    if (!collector.collect(pgnFile, depth)) return 0;

    const std::vector<OpeningCollector::Entry>& entries = collector.entries;
    const u32 n = static_cast<u32>(entries.size());
    BookReplay replay{engine, collector, std::vector<u32>(n, NONE), std::vector<u32>(n, NONE), std::vector<u64>(n, 0),
                      std::vector<ChessMove>(n), std::vector<u8>(n, 0)};
    // Children linked in reverse so that each list runs in order of appearance.
    for (u32 i = n; i-- > 0;) {
        if (entries[i].games < count) continue;
        u32& head = entries[i].parent == OpeningCollector::ROOT ? replay.rootFirst : replay.firstChild[entries[i].parent];
        replay.nextSibling[i] = head;
        head = i;
    }

    engine.setStartPosition();  // also empties the game record and the undo stack
    replay.visit(NONE);

    for (u32 i = 0; i < n; i++) {
        const OpeningCollector::Entry& e = entries[i];
        if (e.games < count || !replay.playable[i]) continue;
        const u8 white = static_cast<u8>(i64(e.whiteWins) * 100 / e.games);
        const u8 black = static_cast<u8>(i64(e.blackWins) * 100 / e.games);
        book.addNode(replay.keys[i], replay.moves[i], static_cast<u32>(e.games), white, black);
    }
    book.save(bookFile);

    engine.newGame();
    replay.generateRootMoves();
    return 1;
}
