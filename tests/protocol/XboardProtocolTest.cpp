// The xboard handler in process: clock and period counters, search limits,
// and the pondering cycle at depth 1 (fast searches that never poll input).
#include <gtest/gtest.h>

#include <string>

#include "protocol/ChessBoardUCI.h"
#include "protocol/CommandLoop.h"
#include "protocol/ProtocolState.h"
#include "protocol/Protocols.h"
#include "protocol/XboardProtocol.h"

namespace {

class XboardProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedGuiMode = guiMode;
        guiMode = GUI_XBOARD;
        testing::internal::CaptureStdout();
        ASSERT_EQ(cmd("xboard"), 1);
        ASSERT_NE(board, nullptr);
        output();
    }
    void TearDown() override {
        cmd("quit");
        releaseEngine();
        pondering = 0;
        pondernextmove = 0;
        movePonder = ChessMove();
        guiMode = savedGuiMode;
        testing::internal::GetCapturedStdout();
    }

    static int cmd(const std::string& line) {
        std::string text = line;
        return parseWinboard(text.data());
    }
    // What the engine printed since the last call.
    static std::string output() {
        std::string text = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        return text;
    }
    // The text after the first line starting with prefix ("" when none).
    static std::string lineAfter(const std::string& text, const std::string& prefix) {
        std::size_t at = text.rfind("\n" + prefix);
        if (text.compare(0, prefix.size(), prefix) == 0 && at == std::string::npos) at = 0;
        else if (at == std::string::npos) return "";
        else at += 1;
        std::size_t end = text.find('\n', at);
        return text.substr(at + prefix.size(), end - at - prefix.size());
    }
    // Plays the first of these black moves that is legal; false when none is.
    static bool playSomeBlackMove() {
        u32 before = board->gameMoveCount;
        for (const char* m : {"a7a6", "h7h6", "a6a5", "h6h5", "b7b6", "g7g6", "b6b5", "g6g5", "a8a7", "h8h7"}) {
            cmd(m);
            if (board->gameMoveCount != before) return true;
        }
        return false;
    }

    int savedGuiMode = 0;
};

TEST_F(XboardProtocolTest, LevelSetsPeriodClockAndIncrement) {
    struct Case {
        const char* line;
        int movesPerPeriod;
        float clockMs;
        int incrementMs;
    };
    const Case cases[] = {
        {"level 40 5 0", 40, 300000.0f, 0},
        {"level 40 2:30 0", 40, 150000.0f, 0},
        {"level 0 0:05 0.1", 0, 5000.0f, 100},
        {"level 20 1:05 2.5", 20, 65000.0f, 2500},
        {"level 30 10", 30, 600000.0f, 0},
        {"level ", 0, 0.0f, 0},
        {"level x 5 3", 0, 0.0f, 0},
        {"level -5 1 -3", 0, 60000.0f, 0},  // nonsense is kept harmless
    };
    for (const Case& c : cases) {
        cmd("new");
        cmd(c.line);
        EXPECT_EQ(uciMaxGameMoves, c.movesPerPeriod) << c.line;
        EXPECT_EQ(uciRemainingMoves, c.movesPerPeriod) << c.line;
        EXPECT_EQ(board->movesToGo, c.movesPerPeriod) << c.line;
        EXPECT_FLOAT_EQ(board->timeLeft[WHITE], c.clockMs) << c.line;
        EXPECT_EQ(board->increment[WHITE], c.incrementMs) << c.line;
        EXPECT_EQ(board->increment[BLACK], c.incrementMs) << c.line;
        EXPECT_EQ(board->searchMode, SEARCH_CLOCK) << c.line;
    }
    // The clock goes to the side to move.
    cmd("new");
    cmd("force");
    cmd("e2e4");
    cmd("level 40 1 0");
    EXPECT_FLOAT_EQ(board->timeLeft[BLACK], 60000.0f);
    EXPECT_FLOAT_EQ(board->timeLeft[WHITE], 300000.0f);
}

TEST_F(XboardProtocolTest, TimeIsOursAndOtimTheOpponents) {
    cmd("time 6000");  // white to move: the engine waits for white, so it is black
    cmd("otim 4500");
    EXPECT_FLOAT_EQ(board->timeLeft[BLACK], 60000.0f);
    EXPECT_FLOAT_EQ(board->timeLeft[WHITE], 45000.0f);
    cmd("force");
    cmd("e2e4");
    cmd("time 100");
    cmd("otim 200");
    EXPECT_FLOAT_EQ(board->timeLeft[WHITE], 1000.0f);
    EXPECT_FLOAT_EQ(board->timeLeft[BLACK], 2000.0f);
    cmd("time -1");  // a negative clock reads as a very large one
    EXPECT_FLOAT_EQ(board->timeLeft[WHITE], float(4294967286u));
}

TEST_F(XboardProtocolTest, StAndSdSetTheSearchLimits) {
    struct Case {
        const char* line;
        int mode;
        int moveTime;
        int depth;
    };
    const Case cases[] = {
        {"st 10", SEARCH_MOVETIME, 10000000, -1},
        {"st 0", SEARCH_MOVETIME, 1000000, -1},
        {"st 99999", SEARCH_MOVETIME, 2147000000, -1},
        {"sd 6", SEARCH_DEPTH, -1, 6},
        {"sd 0", SEARCH_DEPTH, -1, 1},
        {"sd 500", SEARCH_DEPTH, -1, 127},
    };
    for (const Case& c : cases) {
        cmd(c.line);
        EXPECT_EQ(board->searchMode, c.mode) << c.line;
        if (c.moveTime >= 0) {
            EXPECT_EQ(board->moveTime, c.moveTime) << c.line;
        }
        if (c.depth >= 0) {
            EXPECT_EQ(board->fixedDepth, c.depth) << c.line;
        }
    }
}

TEST_F(XboardProtocolTest, FirstGoCountsTheMovesAlreadyPlayed) {
    cmd("level 40 5 0");
    cmd("force");
    for (const char* m : {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6"}) cmd(m);
    EXPECT_EQ(countHalfMove, 6);
    cmd("sd 1");
    cmd("go");
    EXPECT_FALSE(lineAfter(output(), "move ").empty());
    EXPECT_EQ(firstThink, 1);
    EXPECT_EQ(uciRemainingMoves, 36) << "40, less 3 moves already played, less the engine's move";
    EXPECT_EQ(winboard_forcemode, 0);
}

TEST_F(XboardProtocolTest, PeriodCounterStartsAgainAfterTheLastMoveOfAPeriod) {
    cmd("level 3 1 0");
    cmd("sd 1");
    cmd("go");
    EXPECT_EQ(uciRemainingMoves, 2);
    const int expected[] = {1, 3, 2, 1, 3};
    for (int remaining : expected) {
        ASSERT_TRUE(playSomeBlackMove());
        EXPECT_EQ(uciRemainingMoves, remaining);
        EXPECT_EQ(board->movesToGo, remaining == 3 ? 1 : remaining + 1) << "the search used the moves left";
    }
    // "new" starts the counters afresh at 40.
    cmd("new");
    EXPECT_EQ(uciRemainingMoves, 40);
    EXPECT_EQ(uciMaxGameMoves, 40);
    EXPECT_EQ(countHalfMove, 0);
    EXPECT_EQ(firstThink, 0);
}

TEST_F(XboardProtocolTest, PonderingCycleWithFinishedPonderSearches) {
    cmd("hard");
    cmd("sd 1");
    cmd("e2e4");
    std::string text = output();
    std::string hint = lineAfter(text, "Hint: ");
    ASSERT_FALSE(lineAfter(text, "move ").empty());
    ASSERT_FALSE(hint.empty());
    // The depth-limited ponder search has ended and taken the hint back.
    EXPECT_EQ(board->searching, 0);
    EXPECT_EQ(board->gameMoveCount, 2u);
    EXPECT_EQ(pondernextmove, 1);

    // The expected reply: played, answered, and pondering goes on.
    EXPECT_EQ(cmd(hint), 1);
    text = output();
    EXPECT_FALSE(lineAfter(text, "move ").empty());
    hint = lineAfter(text, "Hint: ");
    ASSERT_FALSE(hint.empty());
    EXPECT_EQ(board->gameMoveCount, 4u);

    // Another reply: played and answered as well, and nothing of it is
    // replayed when the next ponder search ends.
    u32 before = board->gameMoveCount;
    for (const char* m : {"a2a3", "h2h3", "a2a4", "h2h4"}) {
        if (hint == m) continue;
        EXPECT_EQ(cmd(m), 1) << m;
        if (board->gameMoveCount != before) break;
    }
    EXPECT_EQ(board->gameMoveCount, before + 2);
    EXPECT_EQ(pondernewmove[0], 0);
    EXPECT_FALSE(lineAfter(output(), "move ").empty());

    // While pondering, a refused move ends the program, an overlong line too.
    EXPECT_EQ(cmd("a1a8"), 0);
}

TEST_F(XboardProtocolTest, OverlongLineIsRefusedWhilePondering) {
    cmd("hard");
    cmd("sd 1");
    cmd("e2e4");
    std::string hint = lineAfter(output(), "Hint: ");
    ASSERT_FALSE(hint.empty());
    EXPECT_EQ(cmd(hint + "    "), 0) << "not cut to its first characters";
    EXPECT_EQ(board->gameMoveCount, 2u);
}

TEST_F(XboardProtocolTest, CommandsWithoutEngineObjectAreHarmless) {
    releaseEngine();
    for (const char* line : {"new", "go", "undo", "e2e4", "level 40 5 0", "time 100", "analyze", "exit", "hard",
                             "setboard 8/8/8/8/8/8/8/8 w - - 0 1", "perft 2", "?", "printFEN"})
        EXPECT_EQ(cmd(line), 1) << line;
    EXPECT_EQ(cmd("quit"), 0);
}

}  // namespace
