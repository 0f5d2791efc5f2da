/*
 * Builds opening books from PGN text or collections and checks the stored moves, weights and win
 * percentages, both in memory and as saved files. The fixture keeps one engine and one book per
 * test; its helpers replay moves on that engine to find a position's key, then look the key up in
 * the book. A second, simpler builder replays each beginning from the start position and serves as
 * the reference. Helpers that replay moves put the engine back at the start position, so a test
 * cannot keep a position across them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

#include "book/BookTestFiles.h"
#include "book/ChessGameLibrary.h"
#include "book/OpeningBook.h"
#include "book/QuietEngine.h"
#include "book/BookBuilder.h"
#include "book/SaveGame.h"
#include "tests/support/BoardSupport.h"

namespace {

// Read from the system, not from the test data: the tests that use it fail where this file is not
// installed.
const char* const ECO_PGN = "/usr/share/pgn-extract/eco.pgn";

class BookBuilderTest : public QuietEngineTest {
protected:
    // Builds from PGN text; the book stays in `built`.
    int build(const std::string& pgn, int depth, int count) {
        // Overwrites the fixture's PGN file, while `built` is left as it was; a test that builds
        // twice clears the book in between.
        pgnFile.write(pgn);
        return buildOpeningBook(*engine, pgnFile.path(), bookFile.path(), depth, count, built);
    }

    // Replays the moves to get the key and then resets the engine, so whatever position it held
    // before the call is lost.
    u64 keyAfter(const char* coordinateMoves) {
        engine->setStartPosition();
        EXPECT_EQ(engine->setMoveSquareList(coordinateMoves), 1) << coordinateMoves;
        const u64 key = engine->node.hashKey;
        engine->setStartPosition();
        return key;
    }

    // "e2-e4:2:50:0" per move of the position, in stored order.
    std::vector<std::string> movesAt(const char* coordinateMoves) {
        std::vector<std::string> out;
        const ChessOpeningBookNode* node = built.findPosition(keyAfter(coordinateMoves));
        // A position the book does not hold gives an empty list, which is how the tests check that
        // nothing was stored there.
        if (!node) return out;
        for (u32 i = 0; i < node->count; i++) {
            char text[16];
            node->moves[i].move.text(text);
            out.push_back(std::string(text) + ":" + std::to_string(node->moves[i].weight) + ":" +
                          std::to_string(node->moves[i].white) + ":" + std::to_string(node->moves[i].black));
        }
        return out;
    }

    ScratchFile pgnFile{"build.pgn"};
    ScratchFile bookFile{"build.bin"};
    ChessOpeningBook built;
};

// The move, check mark aside, is one of the position's legal moves.
bool isLegal(ChessBoard& engine, ChessMove move) {
    // The engine must stand in the position where the move is to be played, because the legal
    // moves are listed from its current node.
    ChessMove legal[MAX_LIST_MOVES];
    const unsigned n = listLegalMoves(engine.node, legal);
    for (unsigned i = 0; i < n; i++)
        if ((legal[i].moveInt & ~ChessMove::CHECK_MARK_MASK) == (move.moveInt & ~ChessMove::CHECK_MARK_MASK)) return true;
    return false;
}

// The book as replaying every beginning from the start position, in list
// order, produces it: the reference for the builder's single walk.
void referenceBuild(ChessBoard& engine, const std::string& pgn, int depth, int count, ChessOpeningBook& book) {
    ChessGameLibrary library;
    ChessGameOpeningList list;
    ASSERT_EQ(library.searchOpening(pgn, depth, list), 1);
    for (const ChessGameOpening& e : list) {
        // Comes before the divisions below: with a minimum of at least 1, no beginning with zero
        // games gets that far.
        if (e.games < count) continue;
        // Whole percentages, rounded down: 2 wins in 3 games give 200 / 3 = 66. Draws and
        // unfinished games count in the divisor only.
        const u8 white = static_cast<u8>(e.whiteWins * 100 / e.games);
        const u8 black = static_cast<u8>(e.blackWins * 100 / e.games);
        engine.setStartPosition();
        for (u32 i = 0; i < e.count; i++) {
            engine.countLegalMoves();  // fills the move list for the move reader
            char text[MAX_OPENING_MOVE_TEXT + 1];
            // The reader gets a copy, so the text in the list stays as it is.
            std::strcpy(text, e.moves[i]);
            ChessMove move;
            // The first unreadable or illegal move ends this beginning, since the moves after it
            // have no position to be played from. Those before it stay in the book.
            if (!engine.createMove(text, move) || !isLegal(engine, move)) break;
            // Added before the move is made, because a move is filed under the key of the position
            // it is played from.
            book.addNode(engine.node.hashKey, move, static_cast<u32>(e.games), white, black);
            engine.node.makeMove(move);
        }
    }
    engine.setStartPosition();
}

}  // namespace

TEST_F(BookBuilderTest, TwoGamesWithCountOneAndTwo) {
    const std::string pgn = "[Result \"1-0\"]\n1. e4 e5 1-0\n[Result \"0-1\"]\n1. e4 c5 0-1\n";
    ASSERT_EQ(build(pgn, 2, 1), 1);
    // The start position and the one after e4. The positions after the replies have no move to
    // store, so they get no entry.
    EXPECT_EQ(built.size(), 2u);
    EXPECT_EQ(movesAt(""), (std::vector<std::string>{"e2-e4:2:50:50"}));
    EXPECT_EQ(movesAt("e2e4"), (std::vector<std::string>{"e7-e5:1:100:0", "c7-c5:1:0:100"}));
    ChessOpeningBook saved;
    ASSERT_EQ(saved.load(bookFile.path()), 1);
    EXPECT_EQ(saved.size(), 2u);

    built.clear();
    ASSERT_EQ(build(pgn, 2, 2), 1);
    // Each reply occurs in one game only, so a minimum of 2 drops both and leaves e4, which two
    // games share.
    EXPECT_EQ(built.size(), 1u);
    EXPECT_EQ(movesAt(""), (std::vector<std::string>{"e2-e4:2:50:50"}));
    // The engine is left in a new game with the start moves generated.
    EXPECT_EQ(engine->game.count, 0u);
    EXPECT_EQ(engine->node.hashKey, keyAfter(""));
    EXPECT_EQ(engine->moveListCount, 20u);
}

TEST_F(BookBuilderTest, WinPercentagesOfSharedBeginnings) {
    ASSERT_EQ(build("[Result \"1-0\"]\n1. d4 d5 1-0\n[Result \"1/2-1/2\"]\n1. d4 d5 1/2-1/2\n"
                    "[Result \"1-0\"]\n1. d4 Nf6 1-0\n",
                    2, 1),
              1);
    // Three games with d4, two won and one drawn: 66 for White and 0 for Black. Of the two with
    // d5, one was won, which gives 50.
    EXPECT_EQ(movesAt(""), (std::vector<std::string>{"d2-d4:3:66:0"}));
    EXPECT_EQ(movesAt("d2d4"), (std::vector<std::string>{"d7-d5:2:50:0", "Ng8-f6:1:100:0"}));
}

TEST_F(BookBuilderTest, UnreadableOrIllegalMovesEndTheirBeginning) {
    // Ke3 is no move here; O-O is not possible yet; the knight on c3 is
    // pinned, so Ne4 (which the reader takes from c3) is illegal.
    ASSERT_EQ(build("[Event \"1\"]\n1. e4 e5 2. Ke3 Nf6 3. a3 a6 *\n[Event \"2\"]\n1. c4 e5 2. O-O Nf6 3. a3 a6 *\n"
                    "[Event \"3\"]\n1. d4 e5 2. Nc3 Bb4 3. Ne4 Nf6 *\n",
                    6, 1),
              1);
    // A game ending in "*" adds to the weight but to neither side's wins, hence 1:0:0.
    EXPECT_EQ(movesAt("e2e4"), (std::vector<std::string>{"e7-e5:1:0:0"}));
    // Nf6, a3 and a6 follow the bad move in the text, yet none of them may turn up here.
    EXPECT_TRUE(movesAt("e2e4 e7e5").empty());
    EXPECT_TRUE(movesAt("c2c4 e7e5").empty());
    EXPECT_EQ(movesAt("d2d4 e7e5 b1c3"), (std::vector<std::string>{"Bf8-b4:1:0:0"}));
    EXPECT_TRUE(movesAt("d2d4 e7e5 b1c3 f8b4").empty());
    // Goes through the whole book, so the refused O-O would be noticed under any position.
    for (const ChessOpeningBookNode& node : built.nodes)
        for (u32 i = 0; i < node.count; i++) EXPECT_FALSE(node.moves[i].move.castleFlag());
}

TEST_F(BookBuilderTest, MissingPgnWritesNoBook) {
    EXPECT_EQ(buildOpeningBook(*engine, "/nonexistent/dir/games.pgn", bookFile.path(), 12, 2, built), 0);
    EXPECT_FALSE(bookFile.exists());
    EXPECT_EQ(built.size(), 0u);
}

TEST_F(BookBuilderTest, UncreatableBookFileStillCountsAsRead) {
    pgnFile.write("1. e4 e5 *\n");
    // The result tells whether the PGN was read, not whether the book was written.
    EXPECT_EQ(buildOpeningBook(*engine, pgnFile.path(), "/nonexistent/dir/book.bin", 2, 1, built), 1);
}

TEST_F(BookBuilderTest, SameFileAsReplayingEveryBeginning) {
    struct Case {
        std::string pgn;
        int depth, count;
    } cases[] = {
        {ECO_PGN, 12, 1},
        {ECO_PGN, 32, 1},
        {ECO_PGN, 8, 3},
        {std::string(VARDEK_TEST_DATA) + "/random-games.pgn", 10, 1},
        {std::string(VARDEK_TEST_DATA) + "/random-games.pgn", 6, 2},
    };
    for (const Case& c : cases) {
        // The book outlives each round, so entries of the previous case would otherwise mix with
        // this one.
        built.clear();
        ASSERT_EQ(buildOpeningBook(*engine, c.pgn, bookFile.path(), c.depth, c.count, built), 1) << c.pgn;
        ChessOpeningBook reference;
        referenceBuild(*engine, c.pgn, c.depth, c.count, reference);
        ScratchFile referenceFile("reference.bin");
        ASSERT_EQ(reference.save(referenceFile.path()), 1);
        // Two empty books would also compare equal; this makes sure there is something to compare.
        EXPECT_GT(reference.size(), 10u) << c.pgn;
        EXPECT_EQ(bookFile.read(), referenceFile.read()) << c.pgn << " depth " << c.depth << " count " << c.count;
    }
}

// A book from a real PGN: every stored move is legal where it is stored,
// every position is reached from the start through book moves, keys ascend.
TEST_F(BookBuilderTest, RealCollectionGivesALegalSortedBook) {
    ASSERT_EQ(buildOpeningBook(*engine, ECO_PGN, bookFile.path(), 16, 1, built), 1);
    ChessOpeningBook book;
    ASSERT_EQ(book.load(bookFile.path()), 1);
    ASSERT_GT(book.size(), 1000u);
    // Strictly ascending, so a key stored twice fails as well.
    for (size_t i = 1; i < book.size(); i++) ASSERT_LT(book.nodes[i - 1].key, book.nodes[i].key);

    std::set<u64> reached;
    engine->setStartPosition();
    // Without the start position the walk would end at once and find no illegal move.
    ASSERT_NE(book.findPositionFast(engine->node.hashKey), nullptr);
    std::vector<ChessMove> path;
    // Depth-first walk over the book's moves from the start position.
    struct Walk {
        ChessBoard& engine;
        ChessOpeningBook& book;
        std::set<u64>& reached;
        int illegal = 0;
        void visit(int ply) {
            const u64 key = engine.node.hashKey;
            const ChessOpeningBookNode* node = book.findPositionFast(key);
            // Stops at positions outside the book, at those already visited through another move
            // order, and beyond 40 plies. A key is recorded only if the book holds it.
            if (!node || !reached.insert(key).second || ply > 40) return;
            for (u32 i = 0; i < node->count; i++) {
                const ChessMove move = node->moves[i].move;
                if (!isLegal(engine, move)) {
                    illegal++;
                    // An illegal move is counted but not made, so the board stays valid for the
                    // rest of the walk.
                    continue;
                }
                engine.node.makeMove(move);
                visit(ply + 1);
                // Takes the move back so that the next one starts from the same position.
                engine.node.unMakeMove(move);
            }
        }
    } walk{*engine, book, reached};
    walk.visit(0);
    EXPECT_EQ(walk.illegal, 0);
    // Recorded keys all come from the book, whose keys are distinct, so equal sizes mean that no
    // stored position is out of reach.
    EXPECT_EQ(reached.size(), book.size());
}

TEST_F(BookBuilderTest, SaveGameWritesTheEnginesGame) {
    // Index 1 is White and index 0 is Black, as the tags below show.
    engine->game.playerName[1] = "Vardek";
    engine->game.playerName[0] = "Opponent";
    ASSERT_EQ(engine->setMoveSquareList("e2e4 e7e5"), 1);
    ScratchFile file("game.pgn");
    ASSERT_EQ(saveGame(*engine, file.path()), 1);
    EXPECT_EQ(file.read(),
              "[Event \"Vardek Chess Game\"]\n[Site \"\"]\n[Date \"\"]\n[Round \"\"]\n[White \"Vardek\"]\n"
              "[Black \"Opponent\"]\n[Result \"\"]\n[Source \"\"]\n[Annotator \"\"]\n");
    EXPECT_EQ(saveGame(*engine, "/nonexistent/dir/game.pgn"), 0);
}
