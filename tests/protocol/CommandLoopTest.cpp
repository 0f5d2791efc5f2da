#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/CommandLoop.h"
#include "protocol/ProcessorCheck.h"
#include "search/SearchParameters.h"
#include "support/ReportCapture.h"

namespace {

// Lines that name a protocol create an engine; they are covered end to end.
class WaitForGui : public ::testing::Test {
protected:
    int handle(const char* text) {
        std::string line(text);
        return loop.waitForGui(line.data());
    }
    // What "setvalue" stored for the session the loop will create.
    const TunedValues& tuned() const { return loop.sessionSettings().tuned; }
    CommandLoop loop{SessionSettings{}};
};

TEST_F(WaitForGui, SetValueLinesKeepWaiting) {
    EXPECT_EQ(handle("setvalue futility1 150"), 1);
    EXPECT_EQ(tuned().margins.futility[1], 150);
    EXPECT_EQ(handle("setvalue doubledpawn 15.9"), 1);
    EXPECT_EQ(tuned().weights[W_DOUBLED_PAWN][MG], 15);
    EXPECT_EQ(tuned().weights[W_DOUBLED_PAWN][EG], 15);
    EXPECT_EQ(handle("setvalue doubledpawn -3.7"), 1);
    EXPECT_EQ(tuned().weights[W_DOUBLED_PAWN][EG], -3);
    // The value is the rest of the line read as a number.
    EXPECT_EQ(handle("setvalue futility2 600 and more"), 1);
    EXPECT_EQ(tuned().margins.futility[2], 600);
    EXPECT_EQ(handle("setvalue futility2 junk"), 1);
    EXPECT_EQ(tuned().margins.futility[2], 0);
    EXPECT_EQ(loop.session(), nullptr);
    // Only this loop's values changed.
    const CommandLoop other{SessionSettings{}};
    const TunedValues defaults;
    EXPECT_EQ(std::memcmp(&other.sessionSettings().tuned, &defaults, sizeof defaults), 0);
}

TEST_F(WaitForGui, SetValueWithoutSecondBlankDoesNothing) {
    for (const char* line : {"setvalue futility1", "setvalue futility1150", "setvalue  150"}) {
        EXPECT_EQ(handle(line), 1) << line;
    }
    const TunedValues defaults;
    EXPECT_EQ(std::memcmp(&tuned(), &defaults, sizeof defaults), 0);
    std::string longName = "setvalue " + std::string(100000, 'n') + " 5";
    EXPECT_EQ(handle(longName.c_str()), 1);
}

// The values set before the protocol is chosen are those of the engine its
// session creates, under either protocol.
TEST(CommandLoop, SetValuesReachTheSessionsEngine) {
    SessionSettings settings;
    settings.hashLimitMB = 1;
    for (const char* protocol : {"uci", "xboard"}) {
        CommandLoop loop(settings);
        for (const char* text : {"setvalue futility3 42", "setvalue rookopenfile 77", protocol}) {
            std::string line = text;
            testing::internal::CaptureStdout();
            EXPECT_EQ(loop.waitForGui(line.data()), 1) << text;
            testing::internal::GetCapturedStdout();
        }
        ASSERT_NE(loop.session(), nullptr) << protocol;
        ASSERT_NE(loop.session()->engine(), nullptr) << protocol;
        const TunedValues& engine = loop.session()->engine()->tuned;
        EXPECT_EQ(std::memcmp(&engine, &loop.sessionSettings().tuned, sizeof engine), 0) << protocol;
        EXPECT_EQ(engine.margins.futility[3], 42) << protocol;
        EXPECT_EQ(engine.weights[W_ROOK_OPEN_FILE][EG], 77) << protocol;
    }
}

TEST_F(WaitForGui, AnyOtherLineEndsTheProgram) {
    for (const char* line : {"quit", "isready", "uci2", "u ci", "xboard2", "setvalue", "setvalue ", "setvaluefutility1 5",
                             "\x01\xff"}) {
        EXPECT_EQ(handle(line), 0) << line;
        EXPECT_EQ(loop.session(), nullptr);
    }
}

TEST(CommandLoop, ProtocolLineStartsItsSessionWhichReleasesTheEngineAtTheEnd) {
    SessionSettings settings;
    settings.hashLimitMB = 1;
    // Blanks around the word and its case do not matter.
    for (const char* protocol : {"uci", "xboard", " uci", "uci ", "\tuci", "UCI", " XBoard\t"}) {
        {
            CommandLoop loop(settings);
            std::string line = protocol;
            testing::internal::CaptureStdout();
            EXPECT_EQ(loop.waitForGui(line.data()), 1);
            testing::internal::GetCapturedStdout();
            ASSERT_NE(loop.session(), nullptr) << protocol;
            ASSERT_NE(loop.session()->engine(), nullptr) << protocol;
            EXPECT_NE(loop.session()->engine()->table.entries, nullptr);
            EXPECT_FALSE(loop.finished());
        }
    }
}

// What a UCI session fed by the test prints, its searches' times left out.
// Its engine object comes from `engine` and goes back there.
std::vector<std::string> uciSession(std::unique_ptr<ChessBoard>& engine, const std::vector<std::string>& lines,
                                    int searches) {
    SessionSettings settings;
    settings.hashLimitMB = 1;
    CommandLoop loop(settings, CommandLoop::Source::CALLER);
    loop.lendEngine(std::move(engine));
    loop.input().push({InputQueue::Kind::LINE, "uci"});
    for (const std::string& line : lines) loop.input().push({InputQueue::Kind::LINE, line});
    std::vector<std::string> printed = capturedLines([&] {
        // Every line and every search's end, then the end of input.
        for (size_t step = 0; step < 1 + lines.size() + size_t(searches); step++) EXPECT_EQ(loop.step(), 1);
        loop.input().push({InputQueue::Kind::INPUT_ENDED, {}});
        while (!loop.finished() && loop.step()) {
        }
    });
    EXPECT_TRUE(loop.finished());
    engine = loop.returnEngine();
    std::vector<std::string> kept;
    for (const std::string& line : printed) {
        if (line.rfind("bestmove", 0) != 0 && line.find(" pv ") == std::string::npos) continue;
        std::istringstream words(line);
        std::string out;
        for (std::string word; words >> word;) {
            if (word == "time" || word == "nps") {
                words >> word;
                continue;
            }
            out += word + ' ';
        }
        kept.push_back(out);
    }
    return kept;
}

// Fuzz targets run a session per input on one engine object: each session
// must find it as a new engine, whatever the last one did with it.
TEST(CommandLoop, SessionOnALentEngineObjectPlaysAsOnANewOne) {
    // One thread, whatever vardek.ini says: only then are the nodes the same.
    const std::vector<std::string> game = {"setoption name Threads value 1", "position startpos moves e2e4 c7c5",
                                           "go depth 6"};
    std::unique_ptr<ChessBoard> engine;
    const std::vector<std::string> fresh = uciSession(engine, game, 1);
    ASSERT_NE(engine, nullptr) << "the session gives its engine object back";
    ASSERT_FALSE(fresh.empty());
    EXPECT_EQ(fresh.back().rfind("bestmove", 0), 0u);
    const ChessBoard* object = engine.get();

    uciSession(engine,
               {"setoption name Threads value 2", "setoption name MultiPV value 3", "setoption name Ponder value true",
                "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go depth 5", "ucinewgame",
                "position startpos moves d2d4", "go ponder", "isready"},
               1);
    EXPECT_EQ(engine.get(), object);
    EXPECT_EQ(uciSession(engine, game, 1), fresh);
    EXPECT_EQ(engine.get(), object);
}

TEST(ProcessorCheck, PopcountBitOfLeafOne) {
    EXPECT_TRUE(popcountReported(1, 1u << 23));
    EXPECT_TRUE(popcountReported(13, 0xffffffffu));
    EXPECT_FALSE(popcountReported(13, ~(1u << 23)));
    EXPECT_FALSE(popcountReported(0, 1u << 23));  // leaf 1 not there: its bits mean nothing
    EXPECT_TRUE(processorHasPopcount());          // this machine has it; the popcount build runs here
}

}  // namespace
