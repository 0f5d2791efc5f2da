#include <gtest/gtest.h>

#include <memory>

#include "book/BookTestFiles.h"
#include "book/OpeningBook.h"
#include "book/QuietEngine.h"
#include "book/EngineOpeningBook.h"

namespace {

class EngineBookTest : public QuietEngineTest {
protected:
    ChessMove readMove(const char* san) {
        engine->countLegalMoves();
        char text[16];
        std::snprintf(text, sizeof text, "%s", san);
        ChessMove move;
        EXPECT_EQ(engine->createMove(text, move), 1) << san;
        return move;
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
    EXPECT_EQ(openingBook.size(), 1u);

    unloadOpeningBook(*engine);
    EXPECT_EQ(engine->useBook, 0);
    EXPECT_EQ(openingBook.size(), 0u);

    // A failed load leaves the book switched on and empty.
    EXPECT_EQ(loadOpeningBook(*engine, "/nonexistent/dir/book.bin"), 0);
    EXPECT_EQ(engine->useBook, 1);
    EXPECT_EQ(openingBook.size(), 0u);
}

TEST_F(EngineBookTest, OnlyLegalBookMovesArePlayed) {
    const u64 start = engine->node.hashKey;
    const ChessMove e4 = readMove("e4");
    openingBook.addNode(start, e4, 1, 0, 0);
    engine->countLegalMoves();
    EXPECT_EQ(findBookMove(*engine), e4);

    // A pawn from e2 to e5, and a move for the wrong side: not moves here.
    openingBook.clear();
    openingBook.addNode(start, ChessMove::make(12, 36, PAWN), 1, 0, 0);
    EXPECT_EQ(findBookMove(*engine), ChessMove());
    openingBook.clear();
    openingBook.addNode(start, ChessMove::make(52, 36, PAWN, 0, 0, ChessMove::PAWN_DOUBLE), 1, 0, 0);
    EXPECT_EQ(findBookMove(*engine), ChessMove());

    // A pinned knight's move is generated but illegal.
    ASSERT_EQ(engine->setMoveSquareList("d2d4 e7e5 b1c3 f8b4"), 1);
    const ChessMove pinned = readMove("Ne4");
    openingBook.clear();
    openingBook.addNode(engine->node.hashKey, pinned, 1, 0, 0);
    engine->countLegalMoves();
    EXPECT_EQ(findBookMove(*engine), ChessMove());

    openingBook.clear();
    engine->countLegalMoves();
    EXPECT_EQ(findBookMove(*engine), ChessMove());
}
