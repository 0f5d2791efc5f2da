#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "book/BookTestFiles.h"
#include "book/OpeningBook.h"
#include "book/QuietEngine.h"
#include "book/EngineOpeningBook.h"

namespace {

class EngineBookTest : public QuietEngineTest {
protected:
    ChessMove readMove(const char* san) { return readMoveOn(*engine, san); }

    static ChessMove readMoveOn(ChessBoard& on, const char* san) {
        on.countLegalMoves();
        char text[16];
        std::snprintf(text, sizeof text, "%s", san);
        ChessMove move;
        EXPECT_EQ(on.createMove(text, move), 1) << san;
        return move;
    }

    // Hands `on` a book that knows one move in one position.
    static void giveBook(ChessBoard& on, u64 key, ChessMove move) {
        ChessOpeningBook book;
        book.addNode(key, move, 1, 0, 0);
        on.book = std::make_unique<EngineOpeningBook>(std::move(book));
    }

    // The book the engine holds, as loadOpeningBook builds it.
    static const ChessOpeningBook* heldBook(const ChessBoard& on) {
        const auto* own = dynamic_cast<const EngineOpeningBook*>(on.book.get());
        return own ? &own->content() : nullptr;
    }

    static std::vector<ChessMove> listed(ChessBoard& on) {
        std::vector<ChessMove> moves;
        for (const ChessOpeningBookMove& m : legalBookMoves(on)) moves.push_back(m.move);
        return moves;
    }
};

}  // namespace

TEST_F(EngineBookTest, LoadAndUnloadSetTheSwitches) {
    ChessOpeningBook book;
    book.addNode(engine->node.hashKey, readMove("e4"), 1, 0, 0);
    ScratchFile file("switch.bin");
    ASSERT_EQ(book.save(file.path()), 1);

    engine->useBook = 0;
    EXPECT_EQ(loadOpeningBook(*engine, file.path()), 1);
    EXPECT_EQ(engine->useBook, 1);
    EXPECT_EQ(engine->bookMaxMoves, 20u);
    ASSERT_NE(heldBook(*engine), nullptr);
    EXPECT_EQ(heldBook(*engine)->size(), 1u);

    unloadOpeningBook(*engine);
    EXPECT_EQ(engine->useBook, 0);
    EXPECT_EQ(engine->book, nullptr);

    // A failed load leaves the book switched on and empty.
    EXPECT_EQ(loadOpeningBook(*engine, "/nonexistent/dir/book.bin"), 0);
    EXPECT_EQ(engine->useBook, 1);
    ASSERT_NE(heldBook(*engine), nullptr);
    EXPECT_EQ(heldBook(*engine)->size(), 0u);
    engine->countLegalMoves();
    EXPECT_EQ(engine->book->drawMove(*engine), ChessMove());
}

TEST_F(EngineBookTest, OnlyLegalBookMovesArePlayed) {
    const u64 start = engine->node.hashKey;
    const ChessMove e4 = readMove("e4");
    giveBook(*engine, start, e4);
    engine->countLegalMoves();
    EXPECT_EQ(engine->book->drawMove(*engine), e4);

    // A pawn from e2 to e5, and a move for the wrong side: not moves here.
    giveBook(*engine, start, ChessMove::make(12, 36, PAWN));
    EXPECT_EQ(engine->book->drawMove(*engine), ChessMove());
    giveBook(*engine, start, ChessMove::make(52, 36, PAWN, 0, 0, ChessMove::PAWN_DOUBLE));
    EXPECT_EQ(engine->book->drawMove(*engine), ChessMove());

    // A pinned knight's move is generated but illegal.
    ASSERT_EQ(engine->setMoveSquareList("d2d4 e7e5 b1c3 f8b4"), 1);
    const ChessMove pinned = readMove("Ne4");
    giveBook(*engine, engine->node.hashKey, pinned);
    engine->countLegalMoves();
    EXPECT_EQ(engine->book->drawMove(*engine), ChessMove());

    engine->book = std::make_unique<EngineOpeningBook>();
    engine->countLegalMoves();
    EXPECT_EQ(engine->book->drawMove(*engine), ChessMove());
}

// Two engines in one process: each draws and lists from its own book only,
// and dropping one's book leaves the other's in place.
TEST_F(EngineBookTest, EachEngineAnswersFromItsOwnBook) {
    ChessBoard other;
    other.newGame();
    const u64 start = engine->node.hashKey;
    ASSERT_EQ(other.node.hashKey, start);
    const ChessMove e4 = readMove("e4");
    const ChessMove d4 = readMoveOn(other, "d4");

    ChessOpeningBook book;
    book.addNode(start, e4, 1, 0, 0);
    ScratchFile file("own.bin");
    ASSERT_EQ(book.save(file.path()), 1);
    ASSERT_EQ(loadOpeningBook(*engine, file.path()), 1);

    // The other engine has no book: it lists nothing.
    EXPECT_EQ(other.book, nullptr);
    EXPECT_TRUE(listed(other).empty());
    EXPECT_EQ(listed(*engine), std::vector<ChessMove>{e4});
    EXPECT_EQ(engine->book->drawMove(*engine), e4);

    // With a book of its own, each keeps to its own.
    giveBook(other, start, d4);
    EXPECT_EQ(listed(*engine), std::vector<ChessMove>{e4});
    EXPECT_EQ(listed(other), std::vector<ChessMove>{d4});
    EXPECT_EQ(engine->book->drawMove(*engine), e4);
    EXPECT_EQ(other.book->drawMove(other), d4);

    // The engine plays its book move, not the other's.
    SearchLimits limits;
    limits.searchDepth(1);
    engine->computerPlay(limits);
    EXPECT_EQ(engine->lastMove, e4);
    EXPECT_EQ(engine->game.count, 1u);

    unloadOpeningBook(*engine);
    engine->setStartPosition();
    EXPECT_TRUE(listed(*engine).empty());
    EXPECT_EQ(listed(other), std::vector<ChessMove>{d4});
    EXPECT_EQ(other.book->drawMove(other), d4);
}
