// The printed forms of the search reports: UCI, xboard and the test-suite console.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/ChessBoardUCI.h"
#include "protocol/CommandLoop.h"
#include "protocol/ProtocolState.h"

namespace {

const ChessMove E2E4 = ChessMove::make(12, 28, PAWN, 0, 0, ChessMove::PAWN_DOUBLE);
const ChessMove E7E5 = ChessMove::make(52, 36, PAWN, 0, 0, ChessMove::PAWN_DOUBLE);
const ChessMove E7E8Q = ChessMove::make(52, 60, PAWN, 0, QUEEN);

PLine makeLine(int score, std::vector<ChessMove> moves) {
    PLine line;
    line.clear();
    for (size_t i = 0; i < moves.size(); i++) line.moves[i].move = moves[i];
    line.moves[0].score = score;
    line.count = u32(moves.size());
    return line;
}

std::string longText(ChessMove m) {
    char text[32];
    int n = m.text(text);
    return std::string(text, size_t(n));
}

class SearchReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedBoard = board;
        savedGuiMode = guiMode;
        engine = std::make_unique<ChessBoardUCI>();
        engine->init(4);
        engine->newGame();
        board = engine.get();
        showthinking = 1;
        pondering = 0;
        analyzeMode = 0;
        asknewgame = 0;
    }
    void TearDown() override {
        board = savedBoard;
        guiMode = savedGuiMode;
        pondering = 0;
        analyzeMode = 0;
        asknewgame = 0;
        showthinking = 1;
        engine->free();
    }
    // Output of f, one string per line.
    template <class F>
    std::vector<std::string> output(F f) {
        testing::internal::CaptureStdout();
        f();
        std::string all = testing::internal::GetCapturedStdout();
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t nl; (nl = all.find('\n', start)) != std::string::npos; start = nl + 1)
            lines.push_back(all.substr(start, nl - start));
        if (start < all.size()) lines.push_back(all.substr(start));
        return lines;
    }
    std::string pvLine(int mode, int depth, PLine line, unsigned long long nodes, double time, unsigned sel, int bound) {
        guiMode = mode;
        std::vector<std::string> out = output([&] { engine->onComputerThinkPV(depth, line, nodes, time, sel, bound); });
        return out.empty() ? "<none>" : out.size() == 1 ? out[0] : "<several>";
    }

    std::unique_ptr<ChessBoardUCI> engine;
    ChessBoardUCI* savedBoard = nullptr;
    int savedGuiMode = 0;
};

TEST_F(SearchReportTest, UciThinkingLine) {
    struct Case {
        PLine line;
        unsigned long long nodes;
        double time;
        int bound;
        std::string expected;
    } cases[] = {
        {makeLine(40, {E2E4, E7E5}), 300000, 1500000, 2,
         "info depth 5 seldepth 9 score cp 40 lowerbound time 1500 nodes 300000 nps 200000 pv e2e4 e7e5 "},
        {makeLine(40, {E2E4}), 300000, 1500000, 0,
         "info depth 5 seldepth 9 score cp 40 time 1500 nodes 300000 nps 200000 pv e2e4 "},
        {makeLine(-7, {E2E4}), 1000, 1500000, 1,
         "info depth 5 seldepth 9 score cp -7 upperbound time 1500 nodes 1000 nps 666 pv e2e4 "},
        // No measurable time: 16 ms, and the rate that goes with it.
        {makeLine(0, {E2E4}), 1000, 0, 0, "info depth 5 seldepth 9 score cp 0 time 16 nodes 1000 nps 62500 pv e2e4 "},
        {makeLine(31999, {E7E8Q}), 10, 1000000, 0,
         "info depth 5 seldepth 9 score mate 1 time 1000 nodes 10 nps 10 pv e7e8q "},
        {makeLine(-31998, {E2E4, E7E5}), 10, 1000000, 0,
         "info depth 5 seldepth 9 score mate -1 time 1000 nodes 10 nps 10 pv e2e4 e7e5 "},
        {makeLine(31744, {}), 10, 1000000, 0, "info depth 5 seldepth 9 score mate 129 time 1000 nodes 10 nps 10 pv "},
        {makeLine(31743, {}), 10, 1000000, 0, "info depth 5 seldepth 9 score cp 31743 time 1000 nodes 10 nps 10 pv "},
    };
    for (Case& c : cases) EXPECT_EQ(pvLine(1, 5, c.line, c.nodes, c.time, 9, c.bound), c.expected);
}

TEST_F(SearchReportTest, XboardThinkingLine) {
    EXPECT_EQ(pvLine(2, 5, makeLine(40, {E2E4, E7E5}), 300000, 1500000, 2, 2), "5 40 150 300000 e2e4 e7e5 ");
    // Mate scores as xboard reads them (100000 + moves), and no replacement of a zero time.
    EXPECT_EQ(pvLine(2, 3, makeLine(31999, {E7E8Q}), 7, 0, 2, 0), "3 100001 0 7 e7e8q ");
    EXPECT_EQ(pvLine(2, 3, makeLine(31995, {E7E8Q}), 7, 0, 2, 0), "3 100003 0 7 e7e8q ");
    EXPECT_EQ(pvLine(2, 3, makeLine(-31998, {E7E8Q}), 7, 0, 2, 0), "3 -100001 0 7 e7e8q ");
    EXPECT_EQ(pvLine(2, 3, makeLine(31743, {E7E8Q}), 7, 0, 2, 0), "3 31743 0 7 e7e8q ");
}

TEST_F(SearchReportTest, ConsoleThinkingLineOnlyInTestSuite) {
    PLine line = makeLine(40, {E2E4, E7E5});
    EXPECT_EQ(pvLine(0, 5, line, 300000, 1500000, 9, 2), "<none>");
    engine->testSuiteMode = 1;
    const std::string pv = longText(E2E4) + " " + longText(E7E5) + " ";
    EXPECT_EQ(pvLine(0, 5, line, 300000, 1500000, 9, 2), " 5/9 + 00:01:500       300000    200   +0.40 " + pv);
    EXPECT_EQ(pvLine(0, 12, makeLine(-150, {E2E4, E7E5}), 5, 61234000, 14, 1),
              "12/14- 01:01:234            5      0   -1.50 " + pv);
    EXPECT_EQ(pvLine(0, 1, makeLine(31999, {E2E4, E7E5}), 5, 1000, 1, 0),
              " 1/1   00:00:001            5      5     +M1 " + pv);
    EXPECT_EQ(pvLine(0, 1, makeLine(-31998, {E2E4, E7E5}), 5, 1000, 1, 0),
              " 1/1   00:00:001            5      5     -M1 " + pv);

    guiMode = 0;
    std::vector<std::string> out = output([&] {
        engine->onComputerThinkMultiPV(1, 5, line, 300000, 1500000, 9, 0);
        engine->onComputerThinkMultiPV(2, 5, line, 300000, 1500000, 9, 0);
    });
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], " 5/9   00:01:500       300000    200   +0.40 " + pv);
    EXPECT_EQ(out[1], "       00:01:500       300000    200   +0.40 " + pv);
    // No move line and no depth or table-fill report while the suite runs.
    EXPECT_TRUE(output([&] {
                    engine->onSendInfoDepth(3);
                    engine->onSendHashFull(10);
                    engine->onComputerFinishPlaying(1);
                }).empty());
}

TEST_F(SearchReportTest, MultiPVAndShortReports) {
    PLine line = makeLine(40, {E2E4});
    guiMode = 1;
    std::vector<std::string> out = output([&] {
        engine->onComputerThinkMultiPV(2, 5, line, 300000, 1500000, 9, 0);
        engine->onSendInfoDepth(7);
        engine->onSendHashFull(125);
        engine->onSearchRootMove(E7E8Q, 3);
    });
    std::vector<std::string> expected = {
        "info multipv 2 depth 5 seldepth 9 score cp 40 time 1500 nodes 300000 nps 200000 pv e2e4 ",
        "info depth 7",
        "info hashfull 125",
        "info currmove e7e8q currmovenumber 3",
    };
    EXPECT_EQ(out, expected);
    guiMode = 2;
    EXPECT_EQ(output([&] {
                  engine->onComputerThinkMultiPV(2, 5, line, 300000, 1500000, 9, 0);
                  engine->onSendInfoDepth(7);
                  engine->onSendHashFull(125);
                  engine->onSearchRootMove(E7E8Q, 3);
              }),
              std::vector<std::string>{"5 40 150 300000 e2e4 "});
    showthinking = 0;
    guiMode = 1;
    EXPECT_EQ(output([&] {
                  engine->onComputerThinkPV(5, line, 1, 1, 1, 0);
                  engine->onComputerThinkMultiPV(1, 5, line, 1, 1, 1, 0);
                  engine->onSearchRootMove(E2E4, 1);
                  engine->onSendInfoDepth(7);
              }),
              std::vector<std::string>{"info depth 7"});
}

TEST_F(SearchReportTest, UciBestmoveLine) {
    guiMode = 1;
    engine->lastMove = E7E8Q;
    engine->ponderMove = E2E4;
    pondering = 0;
    EXPECT_EQ(output([&] { engine->onComputerFinishPlaying(1); }), std::vector<std::string>{"bestmove e7e8q"});
    EXPECT_TRUE(movePonder.isEmpty());
    pondering = 1;
    EXPECT_EQ(output([&] { engine->onComputerFinishPlaying(1); }),
              std::vector<std::string>{"bestmove e7e8q ponder e2e4"});
    EXPECT_EQ(movePonder, E2E4);
    engine->ponderMove = ChessMove();
    EXPECT_EQ(output([&] { engine->onComputerFinishPlaying(1); }), std::vector<std::string>{"bestmove e7e8q"});
}

TEST_F(SearchReportTest, UciAbortReports) {
    guiMode = 1;
    // An infinite search aborted: the best move of its last iteration, alone.
    engine->lastPV = makeLine(10, {E2E4, E7E5});
    analyzeMode = 1;
    pondering = 1;
    EXPECT_EQ(output([&] { engine->onComputerFinishPlaying(3); }), std::vector<std::string>{"bestmove e2e4"});
    EXPECT_EQ(analyzeMode, 0);
    // A new game asked for during the search: the search's one bestmove, then the new game.
    asknewgame = 1;
    engine->setMoveSquare("e2e4");
    EXPECT_EQ(output([&] { engine->onComputerFinishPlaying(3); }), std::vector<std::string>{"bestmove e2e4 ponder e7e5"});
    EXPECT_EQ(asknewgame, 0);
    EXPECT_EQ(engine->gameMoveCount, 0u);
    EXPECT_EQ(engine->movesToGo, 40);
}

}  // namespace
