// The network's UCI options over a pipe: refused files name their reason and
// keep the previous network, Use NNUE without a network says so, and a
// loaded network plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eval/EmbeddedNetwork.h"
#include "eval/NetworkFile.h"
#include "eval/NetworkTestSupport.h"
#include "support/EngineProcess.h"
#include "support/ScratchDirectory.h"

namespace {

// Feeds a running engine a sequence of network options and compares the text of each reply, once
// per protocol. The network files are written to the scratch directory before the engine starts.
// The steps build on each other: the network held at that moment decides what the next refusal
// says it keeps, so reordering them changes the expected texts.
constexpr int WAIT_MS = 10000;

class NetworkOptionsE2E : public InScratchDirectory {
protected:
    EngineProcess engine;
    // Sends the line and expects exactly `answer` as the next line.
    void expectAnswer(const std::string& line, const std::string& answer) {
        // The very next line must be the answer, so earlier output has to be read first. A failed
        // ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(engine.send(line)) << line;
        std::string got;
        ASSERT_TRUE(engine.readLine(got, WAIT_MS)) << "no answer to " << line;
        EXPECT_EQ(got, answer) << line;
    }
};

TEST_F(NetworkOptionsE2E, RefusedFilesKeepThePreviousNetwork) {
    // The expected texts assume that the engine starts with no network at all.
    if (nnue::embeddedNetwork()) GTEST_SKIP() << "this build has a network built in";
    const std::string good = (dir / "good.vnn").string(), shortFile = (dir / "short.vnn").string(),
                      missing = (dir / "missing.vnn").string();
    // The 32 comes back as the hidden size in the "loaded" reply.
    ASSERT_TRUE(nnue::saveNetwork(*randomNetwork(32, 4), good));
    // Four letters and five digits make the 9 bytes the refusal reports, fewer than the 16 of the
    // header.
    std::ofstream(shortFile) << "VDKN12345";
    ASSERT_TRUE(engine.start(VARDEK_BIN, {}, dir.string()));
    engine.send("uci");
    ASSERT_TRUE(engine.waitFor("uciok", WAIT_MS));
    expectAnswer("setoption name Use NNUE value true",
                 "info string Use NNUE: no network loaded (set EvalFile), the hand-crafted evaluation stays");
    expectAnswer("setoption name EvalFile value " + shortFile,
                 "info string EvalFile " + shortFile +
                     " refused: too short: 9 bytes, the header alone is 16; keeping the hand-crafted evaluation");
    expectAnswer("setoption name EvalFile value " + good, "info string EvalFile " + good + " loaded, hidden size 32");
    // Now the refusal must name the good file as the one kept, where the earlier one named the
    // hand-crafted evaluation.
    expectAnswer("setoption name EvalFile value " + missing,
                 "info string EvalFile " + missing + " refused: cannot be opened; keeping " + good);
    engine.send("position startpos moves e2e4");
    engine.send("go depth 5");
    // Also reads away the search's thinking lines, which would otherwise be taken for the answer
    // to isready.
    EXPECT_TRUE(engine.waitFor("bestmove ", WAIT_MS));
    expectAnswer("isready", "readyok");
    engine.send("quit");
    EXPECT_EQ(engine.wait(WAIT_MS), 0);
}

// xboard sets the same options with "option NAME=VALUE" and tells the user.
TEST_F(NetworkOptionsE2E, XboardOptionsTellTheUser) {
    if (nnue::embeddedNetwork()) GTEST_SKIP() << "this build has a network built in";
    const std::string missing = (dir / "missing.vnn").string(), good = (dir / "good.vnn").string();
    ASSERT_TRUE(nnue::saveNetwork(*randomNetwork(16, 8), good));
    ASSERT_TRUE(engine.start(VARDEK_BIN, {}, dir.string()));
    engine.send("xboard");
    engine.send("protover 2");
    ASSERT_TRUE(engine.waitFor("feature setboard=1", WAIT_MS));
    std::string line;
    engine.send("option Use NNUE=1");
    // waitFor passes over other lines, such as features not yet read, and stores the matching one
    // for the full comparison.
    ASSERT_TRUE(engine.waitFor("telluser", WAIT_MS, &line));
    EXPECT_EQ(line, "telluser Use NNUE: no network loaded (set EvalFile), the hand-crafted evaluation stays");
    // The missing file comes before the good one here, so the hand-crafted evaluation is what
    // stays.
    engine.send("option EvalFile=" + missing);
    ASSERT_TRUE(engine.waitFor("telluser", WAIT_MS, &line));
    EXPECT_EQ(line, "telluser EvalFile " + missing + " refused: cannot be opened; keeping the hand-crafted evaluation");
    engine.send("option EvalFile=" + good);
    ASSERT_TRUE(engine.waitFor("telluser", WAIT_MS, &line));
    EXPECT_EQ(line, "telluser EvalFile " + good + " loaded, hidden size 16");
    engine.send("ping 7");
    // The pong shows that the engine still takes commands after the network was loaded.
    EXPECT_TRUE(engine.waitFor("pong 7", WAIT_MS));
    engine.send("quit");
    EXPECT_EQ(engine.wait(WAIT_MS), 0);
}

}  // namespace
