// The xboard handler in process: clock and period counters and search
// limits. Pondering waits for input, so its cycle is tested over pipes.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "protocol/XboardSession.h"

namespace {

// Runs in a scratch directory whose configuration asks for a small table.
class XboardProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vardek-xboard-unit-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        scratch = tmpl;
        ASSERT_NE(getcwd(savedDir, sizeof savedDir), nullptr);
        ASSERT_EQ(chdir(scratch.c_str()), 0);
        if (FILE* f = std::fopen("vardek.ini", "w")) {
            std::fputs("[Engine]\nHash=4\n", f);
            std::fclose(f);
        }
        session = std::make_unique<XboardSession>(SessionSettings{});
        ASSERT_EQ(cmd("xboard"), 1);
        ASSERT_NE(session->engine(), nullptr);
        board = session->engine();
    }
    void TearDown() override {
        cmd("quit");
        session.reset();
        std::remove("vardek.ini");
        EXPECT_EQ(chdir(savedDir), 0);
        rmdir(scratch.c_str());
    }

    // Handles one line and the search it starts; what the engine printed
    // meanwhile goes to out.
    int cmd(const std::string& line, std::string* out = nullptr) {
        std::string text = line;
        testing::internal::CaptureStdout();
        int result = session->receive(text.data());
        session->awaitSearchEnd();
        std::string printed = testing::internal::GetCapturedStdout();
        if (out) *out = printed;
        return result;
    }
    std::string output(const std::string& line) {
        std::string out;
        cmd(line, &out);
        return out;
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
    bool playSomeBlackMove() {
        u32 before = board->game.count;
        for (const char* m : {"a7a6", "h7h6", "a6a5", "h6h5", "b7b6", "g7g6", "b6b5", "g6g5", "a8a7", "h8h7"}) {
            cmd(m);
            if (board->game.count != before) return true;
        }
        return false;
    }

    std::unique_ptr<XboardSession> session;
    ChessBoard* board = nullptr;
    std::string scratch;
    char savedDir[4096] = {};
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
        EXPECT_EQ(session->movesPerPeriod, c.movesPerPeriod) << c.line;
        EXPECT_EQ(session->remainingMoves, c.movesPerPeriod) << c.line;
        EXPECT_EQ(session->limits.movesToGo, c.movesPerPeriod) << c.line;
        EXPECT_FLOAT_EQ(session->limits.timeLeft[WHITE], c.clockMs) << c.line;
        EXPECT_EQ(session->limits.increment[WHITE], c.incrementMs) << c.line;
        EXPECT_EQ(session->limits.increment[BLACK], c.incrementMs) << c.line;
        EXPECT_EQ(session->limits.mode, SearchMode::CLOCK) << c.line;
    }
    // Whichever side we end up playing, the clock is ours.
    cmd("new");
    cmd("force");
    cmd("e2e4");
    cmd("level 40 1 0");
    EXPECT_FLOAT_EQ(session->limits.timeLeft[BLACK], 60000.0f);
    EXPECT_FLOAT_EQ(session->limits.timeLeft[WHITE], 60000.0f);
}

// "time" is our clock whoever is to move when it comes; "otim" never enters
// our budget; an overdrawn clock means moving at once.
TEST_F(XboardProtocolTest, TimeIsOursAndOtimTheOpponents) {
    struct Case {
        std::vector<std::string> lines;
        float expectedMs;
    } cases[] = {
        {{"time 6000", "otim 4500"}, 60000.0f},  // white to move, we may be black
        {{"force", "e2e4", "time 20", "otim 3000"}, 200.0f},  // before "go": we are to move
        {{"otim 3000", "time 20"}, 200.0f},
        {{"time -1"}, 0.0f},
        {{"time 0"}, 0.0f},
    };
    for (const Case& c : cases) {
        cmd("new");
        for (const std::string& l : c.lines) cmd(l);
        EXPECT_FLOAT_EQ(session->limits.timeLeft[WHITE], c.expectedMs) << c.lines.back();
        EXPECT_FLOAT_EQ(session->limits.timeLeft[BLACK], c.expectedMs) << c.lines.back();
    }
}

// "st" and "sd" cap a game clock; "st" alone is the time of every move.
TEST_F(XboardProtocolTest, StAndSdSetTheSearchLimits) {
    struct Case {
        const char* level;  // sent first when not empty
        const char* line;
        SearchMode mode;
        int capMoveTime;
        int capDepth;
    };
    const Case cases[] = {
        {"", "st 10", SearchMode::MOVETIME, 10000000, 0},
        {"", "st 0", SearchMode::MOVETIME, 1000000, 0},
        {"", "st 99999", SearchMode::MOVETIME, 2147000000, 0},
        {"level 0 1 0", "st 3", SearchMode::CLOCK, 3000000, 0},
        {"level 0 1 0", "sd 64", SearchMode::CLOCK, -1, 64},
        {"", "sd 6", SearchMode::MOVETIME, -1, 6},
        {"", "sd 0", SearchMode::MOVETIME, -1, 1},
        {"", "sd 500", SearchMode::MOVETIME, -1, 127},
    };
    for (const Case& c : cases) {
        cmd("new");
        if (*c.level) cmd(c.level);
        cmd(c.line);
        EXPECT_EQ(session->limits.mode, c.mode) << c.line;
        EXPECT_EQ(session->limits.capMoveTime, c.capMoveTime) << c.line;
        EXPECT_EQ(session->limits.capDepth, c.capDepth) << c.line;
        if (c.mode == SearchMode::MOVETIME && c.capMoveTime >= 0) {
            EXPECT_EQ(session->limits.moveTime, c.capMoveTime) << c.line;
        }
    }
}

TEST_F(XboardProtocolTest, FirstGoCountsTheMovesAlreadyPlayed) {
    cmd("level 40 5 0");
    cmd("force");
    for (const char* m : {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6"}) cmd(m);
    EXPECT_EQ(session->opponentMoves, 6);
    cmd("sd 1");
    EXPECT_FALSE(lineAfter(output("go"), "move ").empty());
    EXPECT_TRUE(session->firstGoSeen);
    EXPECT_EQ(session->remainingMoves, 36) << "40, less 3 moves already played, less the engine's move";
    EXPECT_FALSE(session->forceMode);
}

TEST_F(XboardProtocolTest, PeriodCounterStartsAgainAfterTheLastMoveOfAPeriod) {
    cmd("level 3 1 0");
    cmd("sd 1");
    cmd("go");
    EXPECT_EQ(session->remainingMoves, 2);
    const int expected[] = {1, 3, 2, 1, 3};
    for (int remaining : expected) {
        ASSERT_TRUE(playSomeBlackMove());
        EXPECT_EQ(session->remainingMoves, remaining);
        EXPECT_EQ(session->limits.movesToGo, remaining) << "kept for the next search";
    }
    // "new" starts the counters afresh at 40.
    cmd("new");
    EXPECT_EQ(session->remainingMoves, 40);
    EXPECT_EQ(session->movesPerPeriod, 40);
    EXPECT_EQ(session->opponentMoves, 0);
    EXPECT_FALSE(session->firstGoSeen);
}

// "memory N" sizes the table in megabytes and "cores N" sets the threads, each
// brought into the range of its UCI option (Hash 4..4096, Threads 1..256);
// either word alone changes nothing. Both answer with silence.
TEST_F(XboardProtocolTest, MemoryAndCoresSetTheTableAndThreads) {
    struct Case {
        const char* line;
        unsigned tableMB;
        int threads;
    };
    const Case cases[] = {
        {"memory 8", 8, 1},   {"memory 1", 4, 1},  {"memory -3", 4, 1}, {"memory", 4, 1}, {"memory 16", 16, 1},
        {"cores 2", 16, 2},   {"cores 0", 16, 1},  {"cores 999", 16, 256}, {"cores", 16, 256}, {"cores 1", 16, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(output(c.line), "");
        EXPECT_EQ(board->hashMegabytes(), c.tableMB);
        EXPECT_EQ(board->threads(), c.threads);
    }
}

// "option NAME=VALUE" sets the options announced by feature option; any
// other is passed over in silence.
TEST_F(XboardProtocolTest, OptionSetsTheStrength) {
    struct Case {
        const char* line;
        double level;
    } cases[] = {
        {"option Skill Level=7", 7.0},
        {"option UCI_Elo=1200", 7.0},
        {"option UCI_LimitStrength=1", skillLevelOfElo(1200)},
        {"option UCI_Elo=500", 0.0},
        {"option UCI_LimitStrength=0", 7.0},
        {"option Skill Level=99", 20.0},
        {"option Skill Level=3x", 20.0},
        {"option Skill Level", 20.0},
        {"option Hash=64", 20.0},
        {"option Skill Level=2", 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(output(c.line), "");
        EXPECT_DOUBLE_EQ(board->skillLevel(), c.level);
    }
}

// A size beyond the range is held at its top; when even that cannot be had
// the table in use stays and the user is told.
TEST_F(XboardProtocolTest, MemoryThatCannotBeHadKeepsTheTable) {
    ASSERT_EQ(output("memory 8"), "");
    HashTable::allocate = [](size_t) -> void* { return nullptr; };
    testing::internal::CaptureStderr();
    const std::string said = output("memory 100000");
    testing::internal::GetCapturedStderr();
    HashTable::allocate = HashTable::allocateZeroed;
    EXPECT_EQ(said, "telluser hash table of 4096 MB not available, using 8 MB\n");
    EXPECT_EQ(board->hashMegabytes(), 8u);
    EXPECT_NE(board->table.entries, nullptr);
}

TEST_F(XboardProtocolTest, CommandsWithoutEngineObjectAreHarmless) {
    // A session whose engine could not get a table has none.
    session = std::make_unique<XboardSession>(SessionSettings{});
    for (const char* line : {"new", "go", "undo", "e2e4", "level 40 5 0", "time 100", "analyze", "exit", "hard",
                             "setboard 8/8/8/8/8/8/8/8 w - - 0 1", "perft 2", "?", "printFEN"})
        EXPECT_EQ(cmd(line), 1) << line;
    EXPECT_EQ(cmd("quit"), 0);
}

}  // namespace
