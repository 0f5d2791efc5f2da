// The printed forms of the search reports: UCI and xboard.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/UciSession.h"
#include "protocol/XboardSession.h"
#include "support/ReportCapture.h"

namespace {

// Drives a UCI or an xboard session through its search-event interface and compares the exact text
// it prints. Each test builds a session with start(), hands it events with fixed numbers or sets
// engine fields directly, and checks the captured lines, so no search has to run. The sessions'
// engines share one table, so start() must come before any use of the session and replaces the
// previous one.
const ChessMove E2E4 = ChessMove::make(12, 28, PAWN, 0, 0, ChessMove::PAWN_DOUBLE);
const ChessMove E7E5 = ChessMove::make(52, 36, PAWN, 0, 0, ChessMove::PAWN_DOUBLE);
// Squares count from a1 = 0 along the ranks, so e7 is 6 * 8 + 4 = 52 and e8 is 60. The promotion
// piece supplies the trailing "q" in the printed move.
const ChessMove E7E8Q = ChessMove::make(52, 60, PAWN, 0, QUEEN);

enum Protocol { UCI, XBOARD };

// One session at a time: the sessions' engines share the transposition table.
class SearchReportTest : public ::testing::Test {
protected:
    void start(Protocol protocol) {
        // Destroys the old session first. Assigning over it would build the new one while the old
        // one still lived, leaving two engines on the shared table.
        session.reset();
        SessionSettings settings;
        settings.hashLimitMB = 4;
        if (protocol == UCI)
            session = std::make_unique<UciSession>(settings);
        else
            session = std::make_unique<XboardSession>(settings);
        std::string line = protocol == UCI ? "uci" : "xboard";
        // The reply to the protocol command is captured and dropped, so it can't mix with the
        // lines under test. receive() gets a writable buffer, hence a std::string and not a
        // literal.
        capturedLines([&] { session->receive(line.data()); });
        ASSERT_NE(session->engine(), nullptr);
    }
    void TearDown() override { session.reset(); }

    // The engine announces its events through this interface.
    SearchEvents& events() { return *session; }
    ChessBoard& engine() { return *session->engine(); }

    // Starts a fresh session for each call, so no case inherits state from the one before. The two
    // placeholders turn a wrong number of lines into a readable mismatch.
    std::string pvLine(Protocol protocol, int depth, PLine line, unsigned long long nodes, double time, unsigned sel,
                       int bound) {
        start(protocol);
        std::vector<std::string> out = capturedLines([&] { events().onComputerThinkPV(depth, line, nodes, time, sel, bound); });
        return out.empty() ? "<none>" : out.size() == 1 ? out[0] : "<several>";
    }

    std::unique_ptr<Session> session;
};

// Time comes in as microseconds and is printed in milliseconds: 1500000 gives 1500, and 300000
// nodes over 1.5 s give 200000 nps. The rate is truncated, so 1000 nodes give 666. Bound 2 prints
// lowerbound, 1 upperbound, 0 nothing. Mate distance is counted from 32000: 31999 is mate 1, 31744
// is 256 plies away and prints 256 / 2 + 1 = 129, while 31743 is still a centipawn score.
TEST_F(SearchReportTest, UciThinkingLine) {
    struct Case {
        PLine line;
        unsigned long long nodes;
        double time;
        int bound;
        std::string expected;
    } cases[] = {
        {makeLine(40, {E2E4, E7E5}), 300000, 1500000, 2,
         "info depth 5 seldepth 9 score cp 40 lowerbound time 1500 nodes 300000 nps 200000 pv e2e4 e7e5"},
        {makeLine(40, {E2E4}), 300000, 1500000, 0,
         "info depth 5 seldepth 9 score cp 40 time 1500 nodes 300000 nps 200000 pv e2e4"},
        {makeLine(-7, {E2E4}), 1000, 1500000, 1,
         "info depth 5 seldepth 9 score cp -7 upperbound time 1500 nodes 1000 nps 666 pv e2e4"},
        // No measurable time: 16 ms, and the rate that goes with it.
        {makeLine(0, {E2E4}), 1000, 0, 0, "info depth 5 seldepth 9 score cp 0 time 16 nodes 1000 nps 62500 pv e2e4"},
        {makeLine(31999, {E7E8Q}), 10, 1000000, 0,
         "info depth 5 seldepth 9 score mate 1 time 1000 nodes 10 nps 10 pv e7e8q"},
        {makeLine(-31998, {E2E4, E7E5}), 10, 1000000, 0,
         "info depth 5 seldepth 9 score mate -1 time 1000 nodes 10 nps 10 pv e2e4 e7e5"},
        {makeLine(31744, {}), 10, 1000000, 0, "info depth 5 seldepth 9 score mate 129 time 1000 nodes 10 nps 10"},
        {makeLine(31743, {}), 10, 1000000, 0, "info depth 5 seldepth 9 score cp 31743 time 1000 nodes 10 nps 10"},
    };
    for (Case& c : cases) EXPECT_EQ(pvLine(UCI, 5, c.line, c.nodes, c.time, 9, c.bound), c.expected);
}

// The fields are depth, score, time in centiseconds, nodes and moves, so 1500000 microseconds
// become 150. Selective depth and bound are passed in but not printed.
TEST_F(SearchReportTest, XboardThinkingLine) {
    EXPECT_EQ(pvLine(XBOARD, 5, makeLine(40, {E2E4, E7E5}), 300000, 1500000, 2, 2), "5 40 150 300000 e2e4 e7e5");
    // Mate scores as xboard reads them (100000 + moves), and no replacement of a zero time.
    EXPECT_EQ(pvLine(XBOARD, 3, makeLine(31999, {E7E8Q}), 7, 0, 2, 0), "3 100001 0 7 e7e8q");
    // 31995 is 5 plies short of 32000, so 5 / 2 + 1 = 3 moves and the score reads 100003.
    EXPECT_EQ(pvLine(XBOARD, 3, makeLine(31995, {E7E8Q}), 7, 0, 2, 0), "3 100003 0 7 e7e8q");
    EXPECT_EQ(pvLine(XBOARD, 3, makeLine(-31998, {E7E8Q}), 7, 0, 2, 0), "3 -100001 0 7 e7e8q");
    // One below the lowest mate score in the UCI cases, so it stays a plain score.
    EXPECT_EQ(pvLine(XBOARD, 3, makeLine(31743, {E7E8Q}), 7, 0, 2, 0), "3 31743 0 7 e7e8q");
}

TEST_F(SearchReportTest, NoThinkingLineAfterNopost) {
    start(XBOARD);
    PLine line = makeLine(40, {E2E4, E7E5});
    std::string nopost = "nopost", post = "post";
    // The commands run inside the capture too, so the single expected line also shows that neither
    // of them prints a reply.
    EXPECT_EQ(capturedLines([&] {
                  session->receive(nopost.data());
                  events().onComputerThinkPV(5, line, 300000, 1500000, 9, 2);
                  events().onComputerThinkMultiPV(2, 5, line, 300000, 1500000, 9, 2);
                  session->receive(post.data());
                  events().onComputerThinkPV(5, line, 300000, 1500000, 9, 2);
              }),
              std::vector<std::string>{"5 40 150 300000 e2e4 e7e5"});
}

TEST_F(SearchReportTest, MultiPVAndShortReports) {
    PLine line = makeLine(40, {E2E4});
    start(UCI);
    std::vector<std::string> out = capturedLines([&] {
        events().onComputerThinkMultiPV(2, 5, line, 300000, 1500000, 9, 0);
        events().onSendInfoDepth(7);
        events().onSendHashFull(125);
        events().onSearchRootMove(E7E8Q, 3);
    });
    std::vector<std::string> expected = {
        "info multipv 2 depth 5 seldepth 9 score cp 40 time 1500 nodes 300000 nps 200000 pv e2e4",
        "info depth 7",
        "info hashfull 125",
        "info currmove e7e8q currmovenumber 3",
    };
    EXPECT_EQ(out, expected);
    start(XBOARD);
    // Of the same four events xboard prints just the line of thinking, without its rank.
    EXPECT_EQ(capturedLines([&] {
                  events().onComputerThinkMultiPV(2, 5, line, 300000, 1500000, 9, 0);
                  events().onSendInfoDepth(7);
                  events().onSendHashFull(125);
                  events().onSearchRootMove(E7E8Q, 3);
              }),
              std::vector<std::string>{"5 40 150 300000 e2e4"});
    start(UCI);
    // Set after start(), which creates a new session. It silences the lines of thinking and the
    // current move, but the depth report still comes out.
    session->showThinking = false;
    EXPECT_EQ(capturedLines([&] {
                  events().onComputerThinkPV(5, line, 1, 1, 1, 0);
                  events().onComputerThinkMultiPV(1, 5, line, 1, 1, 1, 0);
                  events().onSearchRootMove(E2E4, 1);
                  events().onSendInfoDepth(7);
              }),
              std::vector<std::string>{"info depth 7"});
}

TEST_F(SearchReportTest, UciBestmoveLine) {
    start(UCI);
    engine().lastMove = E7E8Q;
    engine().search.ponderMove = E2E4;
    EXPECT_EQ(capturedLines([&] { session->onSearchFinished(STOP_PLAY); }), std::vector<std::string>{"bestmove e7e8q"});
    // With pondering off, the engine's ponder move is neither printed nor stored in the session.
    EXPECT_TRUE(session->movePonder.isEmpty());
    session->pondering = true;
    EXPECT_EQ(capturedLines([&] { session->onSearchFinished(STOP_PLAY); }),
              std::vector<std::string>{"bestmove e7e8q ponder e2e4"});
    EXPECT_EQ(session->movePonder, E2E4);
    // Pondering is still on here, so it is the empty move alone that removes the ponder part.
    engine().search.ponderMove = ChessMove();
    EXPECT_EQ(capturedLines([&] { session->onSearchFinished(STOP_PLAY); }), std::vector<std::string>{"bestmove e7e8q"});
}

TEST_F(SearchReportTest, UciAbortReports) {
    start(UCI);
    // An infinite search aborted: the best move of its last iteration, alone.
    engine().search.lastPV = makeLine(10, {E2E4, E7E5});
    session->analyzeMode = true;
    // Pondering is on, yet the analysis abort below prints no ponder move; analyzeMode decides
    // that.
    session->pondering = true;
    EXPECT_EQ(capturedLines([&] { session->onSearchFinished(STOP_ABORT); }), std::vector<std::string>{"bestmove e2e4"});
    // The finished search clears the flag itself, which lets the next abort take the path outside
    // analysis without the test resetting anything.
    EXPECT_FALSE(session->analyzeMode);
    // Aborted outside analysis ("quit"): the move with the reply it expects,
    // and the game as it was.
    engine().setMoveSquare("e2e4");
    EXPECT_EQ(capturedLines([&] { session->onSearchFinished(STOP_ABORT); }), std::vector<std::string>{"bestmove e2e4 ponder e7e5"});
    // The one move played above is still the only one in the game: reporting the abort neither
    // plays the best move nor takes a move back.
    EXPECT_EQ(engine().game.count, 1u);
}

}  // namespace
