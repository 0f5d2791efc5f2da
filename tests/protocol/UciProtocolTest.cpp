// The UCI handler's reading of "go" limits and options into the engine object.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "board/MoveCoordinates.h"
#include "protocol/UciSession.h"

namespace {

// Feeds text lines straight to a UciSession's go and option parsers and compares the resulting
// limits, engine settings and printed answers with tables of expected values. Each test gets a new
// session, and the "uci" line sent during set-up must have produced an engine before a test body
// runs. Limits are read from the session, while MultiPV, threads, skill level and the hash table
// are read from the engine it exposes. Within one test the session carries over from line to line,
// so some tables reset or spoil a setting before each row and others depend on the order of their
// rows.
class UciProtocolTest : public ::testing::Test {
protected:
    void SetUp() override {
        SessionSettings settings;
        // Not a ceiling for the Hash option: HashSizesAndAllocationFailure still gets 8 MB when it
        // asks for it.
        settings.hashLimitMB = 4;
        session = std::make_unique<UciSession>(settings);
        // receive() is given a writable buffer, so the command sits in a named string instead of a
        // literal.
        std::string uci = "uci";
        testing::internal::CaptureStdout();
        session->receive(uci.data());
        testing::internal::GetCapturedStdout();
        // A fatal failure here makes gtest skip the test body, so the tests can use engine without
        // checking it for null.
        ASSERT_NE(session->engine(), nullptr);
        engine = session->engine();
    }
    void TearDown() override {
        // The allocator hook is static and outlives the fixture. Restoring it here, which gtest
        // does even after a failed assertion, keeps one test's failing allocator from reaching the
        // next.
        HashTable::allocate = HashTable::allocateZeroed;
        session.reset();
    }
    // Returns exactly what the option printed; an empty string means it was taken silently. gtest
    // allows one stdout capture at a time, so this must not be called while another capture is
    // open.
    std::string captured(const std::string& line) {
        testing::internal::CaptureStdout();
        session->parseOption(line.c_str());
        return testing::internal::GetCapturedStdout();
    }
    int parseGoUCI(const char* line) { return session->parseGo(line); }
    // Captures nothing, so an answer goes to the test's own output. Use captured() where the
    // wording matters.
    void parseOptionUCI(const char* line) { session->parseOption(line); }

    std::unique_ptr<UciSession> session;
    // Borrowed from the session, so it must not be used once TearDown has reset that.
    ChessBoard* engine = nullptr;
};

TEST_F(UciProtocolTest, GoLimits) {
    struct Case {
        const char* line;
        SearchMode mode;
        int value;  // the field that the mode reads
    } cases[] = {
        {"go depth 7", SearchMode::DEPTH, 7},
        {"go depth 0", SearchMode::DEPTH, 1},
        {"go depth 999", SearchMode::DEPTH, 127},
        {"go depth ", SearchMode::DEPTH, 1},
        {"go nodes 5000", SearchMode::NODES, 5000},
        {"go movetime 1000", SearchMode::MOVETIME, 1000000},
        {"go movetime 99999999", SearchMode::MOVETIME, 2147483647},
        {"go infinite", SearchMode::INFINITE, 0},
        {"go wtime 60000 btime 60000", SearchMode::CLOCK, 0},
        {"go movestogo 5", SearchMode::CLOCK, 0},
        // Every limit applies: the move time leads and the depth caps it.
        {"go depth 3 movetime 200", SearchMode::MOVETIME, 200000},
        // No limit at all: until "stop".
        {"go", SearchMode::INFINITE, 0},
        {"go depth", SearchMode::INFINITE, 0},
    };
    for (const Case& c : cases) {
        // Puts a one-node limit in place first, so that a row cannot pass on what the row before
        // it left behind.
        session->limits.searchNodes(1);
        ASSERT_EQ(parseGoUCI(c.line), 1) << c.line;
        EXPECT_EQ(session->limits.mode, c.mode) << c.line;
        if (c.mode == SearchMode::DEPTH) {
            // Depth is held within 1..127: 0 becomes 1 and 999 becomes 127. A blank after "depth"
            // with no number gives 1, while the bare word sets no limit.
            EXPECT_EQ(session->limits.depth, c.value) << c.line;
        } else if (c.mode == SearchMode::NODES) {
            EXPECT_EQ(session->limits.nodes, c.value) << c.line;
        } else if (c.mode == SearchMode::MOVETIME) {
            // Stored at 1000 times the value given, so 1000 becomes 1000000. For 99999999 the
            // product would not fit in 32 bits, and the result stops at 2147483647.
            EXPECT_EQ(session->limits.moveTime, c.value) << c.line;
        }
    }
    EXPECT_TRUE(session->analyzeMode) << "go infinite is an analysis";
}

TEST_F(UciProtocolTest, GoClockFields) {
    // A leftover from an earlier control; the next go line has no movestogo and must clear it to
    // 0.
    session->limits.movesToGo = 40;
    parseGoUCI("go wtime 60000 btime 30000");
    EXPECT_EQ(session->limits.mode, SearchMode::CLOCK);
    // Clock times keep the unit of the go line, unlike movetime, which is scaled by 1000.
    EXPECT_EQ(session->limits.timeLeft[WHITE], 60000.0f);
    EXPECT_EQ(session->limits.timeLeft[BLACK], 30000.0f);
    EXPECT_EQ(session->limits.movesToGo, 0) << "a go line without movestogo means sudden death";
    EXPECT_FALSE(session->ponderNextMove);

    parseGoUCI("go ponder wtime 1000 btime 2000 winc 50 binc 70 movestogo 12");
    EXPECT_TRUE(session->ponderNextMove);
    EXPECT_EQ(session->limits.timeLeft[WHITE], 1000.0f);
    EXPECT_EQ(session->limits.timeLeft[BLACK], 2000.0f);
    EXPECT_EQ(session->limits.increment[WHITE], 50);
    EXPECT_EQ(session->limits.increment[BLACK], 70);
    EXPECT_EQ(session->limits.movesToGo, 12);

    // An overstepped clock is no time left, not a huge unsigned number.
    parseGoUCI("go wtime -20 btime -1");
    EXPECT_EQ(session->limits.timeLeft[WHITE], 0.0f);
    EXPECT_EQ(session->limits.timeLeft[BLACK], 0.0f);

    // Increments alone set no limit: the search runs until "stop".
    parseGoUCI("go searchmoves e2e4 winc 10 binc 10");
    // The mode was CLOCK after the previous line, so it has to be set anew. The increments also
    // show that the move list ends at "winc" and does not swallow the rest of the line.
    EXPECT_EQ(session->limits.mode, SearchMode::INFINITE);
    EXPECT_EQ(session->limits.increment[WHITE], 10);
}

// Limits given together all hold: the clock, move time, nodes or depth lead
// in that order and the rest cap them.
TEST_F(UciProtocolTest, GoLimitsCombine) {
    struct Case {
        const char* line;
        SearchMode mode;
        // In the caps, 0 means none for depth and nodes, and -1 means none for move time. The
        // leading limit is not repeated as a cap: "go depth 6" leaves capDepth at 0. A given
        // "nodes 0" is expected as 1, which keeps it distinct from no cap.
        int capDepth;
        long long capNodes;
        int capMoveTime;
    } cases[] = {
        {"go wtime 1000 btime 1000 depth 30", SearchMode::CLOCK, 30, 0, -1},
        {"go depth 30 wtime 1000 btime 1000", SearchMode::CLOCK, 30, 0, -1},
        {"go wtime 1000 btime 1000 nodes 5000 movetime 300", SearchMode::CLOCK, 0, 5000, 300000},
        {"go movetime 300 depth 4 nodes 0", SearchMode::MOVETIME, 4, 1, -1},
        {"go nodes 5000 depth 6", SearchMode::NODES, 6, 0, -1},
        {"go depth 6", SearchMode::DEPTH, 0, 0, -1},
        {"go infinite depth 6", SearchMode::INFINITE, 0, 0, -1},
    };
    for (const Case& c : cases) {
        session->limits.capDepth = 99;  // stale caps of an earlier search must go
        parseGoUCI(c.line);
        EXPECT_EQ(session->limits.mode, c.mode) << c.line;
        EXPECT_EQ(session->limits.capDepth, c.capDepth) << c.line;
        EXPECT_EQ(session->limits.capNodes, c.capNodes) << c.line;
        // Scaled like the move time itself: "movetime 300" beside a clock becomes a cap of 300000.
        EXPECT_EQ(session->limits.capMoveTime, c.capMoveTime) << c.line;
    }
}

TEST_F(UciProtocolTest, SearchMovesKeepTheLegalOnes) {
    struct Case {
        const char* line;
        std::vector<std::string> moves;
    } cases[] = {
        {"go depth 5 searchmoves a2a3 h2h3", {"a2a3", "h2h3"}},
        {"go searchmoves g1f3 e2e5 b1c3 depth 5", {"g1f3", "b1c3"}},
        {"go searchmoves e7e5 a1a8 xyz", {}},  // none legal: every move may be chosen
        {"go searchmoves", {}},
        {"go depth 3", {}},
    };
    for (const Case& c : cases) {
        // Legality is judged on the engine's board, so each row starts from the initial position,
        // where e2e5 is dropped and g1f3 and b1c3 stay in the order given.
        engine->setStartPosition();
        parseGoUCI(c.line);
        std::vector<std::string> got;
        // Only the first searchMoveCount entries count. The rows expecting no moves follow one
        // that kept two, so a count that was not cleared would show.
        for (u32 i = 0; i < session->limits.searchMoveCount; i++) {
            // Room for the longest coordinate move, five characters with a promotion letter, and
            // the terminating zero.
            char text[8];
            moveToCoordinate(session->limits.searchMoves[i], text);
            got.push_back(text);
        }
        EXPECT_EQ(got, c.moves) << c.line;
    }
}

TEST_F(UciProtocolTest, Options) {
    struct Case {
        const char* line;
        int multiPV;
    } cases[] = {
        {"setoption name MultiPV value 4", 4},  {"setoption name MultiPV value 50", 32},
        {"setoption name MultiPV value 0", 1},  {"setoption name MultiPV value -3", 1},
        {"setoption name MultiPV value x", 5},  // not a number: kept
        // Names in any case.
        {"setoption name multipv value 9", 9}, {"setoption name MULTIPV value 7", 7},
        // Not understood: the setting stays.
        {"setoption name MultiPV", 5}, {"setoption name MultiPV value", 5}, {"setoption name MultiPVx value 9", 5},
    };
    for (const Case& c : cases) {
        // No row sends 5 as its value, so reading 5 afterwards means that the line changed
        // nothing.
        engine->setMultiPV(5);
        parseOptionUCI(c.line);
        EXPECT_EQ(engine->multiPV(), c.multiPV) << c.line;
    }

    parseOptionUCI("setoption name Ponder value true");
    EXPECT_TRUE(session->pondering);
    // Planted so that the isEmpty() check below shows that switching Ponder off also drops the
    // remembered move.
    engine->search.ponderMove = ChessMove(77);
    parseOptionUCI("setoption name Ponder value false");
    EXPECT_FALSE(session->pondering);
    EXPECT_TRUE(engine->search.ponderMove.isEmpty());

    // While the own book is off, the path is only stored: a missing file draws no message until
    // OwnBook is switched on.
    EXPECT_EQ(captured("setoption name Book File value /no/such/book.bin"), "");
    EXPECT_STREQ(session->ownBook, "/no/such/book.bin");
    EXPECT_EQ(captured("setoption name OwnBook value true"), "info string book file not found\n");
    EXPECT_FALSE(session->ownBookOn);
    // Set directly, because the option refuses to turn on without a file. With the book on, a new
    // path is tried at once; a failure switches the book off but keeps the new path.
    session->ownBookOn = true;
    EXPECT_EQ(captured("setoption name Book File value /no/such/other.bin"), "info string book file not found\n");
    EXPECT_FALSE(session->ownBookOn);
    EXPECT_EQ(captured("setoption name Book File value " + std::string(300, 'x')),
              "info string book file name too long\n");
    // The 300-character name was refused whole, so the path set before it is still there.
    EXPECT_STREQ(session->ownBook, "/no/such/other.bin");
}

// Skill Level sets the level unless UCI_LimitStrength hands it to UCI_Elo.
TEST_F(UciProtocolTest, StrengthOptionsSetTheLevel) {
    // The rows build on each other and must stay in order. Each option remembers its value while
    // the other one rules: Skill Level 11 arrives with the limit on and changes nothing, then
    // takes effect when the limit is switched off.
    struct Case {
        const char* line;
        double level;
    } cases[] = {
        {"setoption name Skill Level value 5", 5.0},
        {"setoption name UCI_Elo value 1200", 5.0},  // the limit is off
        {"setoption name UCI_LimitStrength value true", skillLevelOfElo(1200)},
        {"setoption name Skill Level value 11", skillLevelOfElo(1200)},  // the limit is on
        {"setoption name UCI_Elo value 1100", skillLevelOfElo(1100)},
        {"setoption name UCI_Elo value 99999", skillLevelOfElo(STRENGTH_ELO_MAX)},
        {"setoption name uci_limitstrength value false", 11.0},
        {"setoption name Skill Level value -4", 0.0},
        {"setoption name skill level value 20", 20.0},
    };
    // A new engine plays at full strength until an option lowers it.
    EXPECT_EQ(engine->skillLevel(), double(SKILL_LEVEL_MAX));
    for (const Case& c : cases) {
        parseOptionUCI(c.line);
        EXPECT_DOUBLE_EQ(engine->skillLevel(), c.level) << c.line;
    }
}

// A value the option cannot take is answered; the option keeps its setting
// unless the value is a number outside its range, which is brought into it.
TEST_F(UciProtocolTest, OptionValuesTheOptionCannotTakeAreAnswered) {
    struct Case {
        const char* line;
        const char* answer;
        // The state expected after the line; fields the line does not touch show the baseline of
        // 3, 2 and true set before each row.
        int multiPV, threads;
        bool pondering;
    } cases[] = {
        {"setoption name MultiPV value abc", "info string MultiPV needs a whole number, not abc: not changed\n", 3, 2,
         true},
        {"setoption name MultiPV value 3x", "info string MultiPV needs a whole number, not 3x: not changed\n", 3, 2,
         true},
        {"setoption name MultiPV value 99999999999999999999",
         "info string MultiPV needs a whole number, not 99999999999999999999: not changed\n", 3, 2, true},
        {"setoption name MultiPV value 100", "info string MultiPV 100 is outside 1..32: set to 32\n", 32, 2, true},
        {"setoption name Threads value 0", "info string Threads 0 is outside 1..256: set to 1\n", 3, 1, true},
        {"setoption name Threads value -5", "info string Threads -5 is outside 1..256: set to 1\n", 3, 1, true},
        {"setoption name threads value 4", "", 3, 4, true},
        {"setoption name Ponder value maybe", "info string Ponder is true or false, not maybe: not changed\n", 3, 2,
         true},
        {"setoption name Ponder value FALSE", "", 3, 2, false},
        {"setoption name Nonsense value 3", "info string unknown option Nonsense\n", 3, 2, true},
    };
    for (const Case& c : cases) {
        // Setting all three again makes the rows independent of each other. A number too long to
        // be read counts as no number and leaves the 3, whereas 100 is readable and is brought to
        // 32.
        parseOptionUCI("setoption name MultiPV value 3");
        parseOptionUCI("setoption name Threads value 2");
        parseOptionUCI("setoption name Ponder value true");
        EXPECT_EQ(captured(c.line), c.answer) << c.line;
        EXPECT_EQ(engine->multiPV(), c.multiPV) << c.line;
        EXPECT_EQ(engine->threads(), c.threads) << c.line;
        EXPECT_EQ(session->pondering, c.pondering) << c.line;
    }
    // "uci" sent again announces the options and keeps what was set.
    std::string uci = "uci";
    testing::internal::CaptureStdout();
    session->receive(uci.data());
    const std::string again = testing::internal::GetCapturedStdout();
    // The announced default stays 1 although Threads is 2 at this point: the line states the
    // default, not the current setting.
    EXPECT_NE(again.find("option name Threads type spin default 1 min 1 max 256\n"), std::string::npos);
    EXPECT_NE(again.find("uciok"), std::string::npos);
    // The last row named an unknown option, so these are still the baseline values.
    EXPECT_EQ(engine->multiPV(), 3);
    EXPECT_EQ(engine->threads(), 2);
    // The second "uci" must not replace the engine, or pointers such as the fixture's would go
    // stale.
    EXPECT_EQ(session->engine(), engine);
}

TEST_F(UciProtocolTest, HashSizesAndAllocationFailure) {
    EXPECT_EQ(captured("setoption name Hash value 8"), "");
    // Each megabyte adds 65536 to size, so 8 MB gives 524288.
    EXPECT_EQ(engine->table.size, 8u * 65536u);
    // Outside the declared range: brought back to it, and the interface is told.
    EXPECT_EQ(captured("setoption name Hash value 1"), "info string Hash 1 is outside 4..4096: set to 4\n");
    EXPECT_EQ(engine->table.size, 4u * 65536u);
    // No memory: the previous table stays and the interface is told.
    HashTable::allocate = [](size_t) -> void* { return nullptr; };
    // Keeps anything the failed allocation writes to stderr out of the test output; the text is
    // not checked.
    testing::internal::CaptureStderr();
    // 64 lies inside 4..4096, so the only answer is about memory. The 4 MB it names is the size
    // left by the clamped request above.
    EXPECT_EQ(captured("setoption name Hash value 64"), "info string hash table of 64 MB not available, using 4 MB\n");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(engine->table.size, 4u * 65536u);
    // The size alone would not show that the old table survived; its storage must still be there
    // too.
    EXPECT_NE(engine->table.entries, nullptr);
}

}  // namespace
