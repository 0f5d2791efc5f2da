// The printed forms of the search reports: UCI and xboard.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/ChessBoardUCI.h"
#include "protocol/CommandLoop.h"
#include "protocol/ProtocolState.h"
#include "support/ReportCapture.h"

namespace {

const ChessMove E2E4 = ChessMove::make(12, 28, PAWN, 0, 0, ChessMove::PAWN_DOUBLE);
const ChessMove E7E5 = ChessMove::make(52, 36, PAWN, 0, 0, ChessMove::PAWN_DOUBLE);
const ChessMove E7E8Q = ChessMove::make(52, 60, PAWN, 0, QUEEN);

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
    std::string pvLine(int mode, int depth, PLine line, unsigned long long nodes, double time, unsigned sel, int bound) {
        guiMode = mode;
        std::vector<std::string> out = capturedLines([&] { engine->onComputerThinkPV(depth, line, nodes, time, sel, bound); });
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

TEST_F(SearchReportTest, NoThinkingLineBeforeAProtocolIsChosen) {
    EXPECT_EQ(pvLine(0, 5, makeLine(40, {E2E4, E7E5}), 300000, 1500000, 9, 2), "<none>");
}

TEST_F(SearchReportTest, MultiPVAndShortReports) {
    PLine line = makeLine(40, {E2E4});
    guiMode = 1;
    std::vector<std::string> out = capturedLines([&] {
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
    EXPECT_EQ(capturedLines([&] {
                  engine->onComputerThinkMultiPV(2, 5, line, 300000, 1500000, 9, 0);
                  engine->onSendInfoDepth(7);
                  engine->onSendHashFull(125);
                  engine->onSearchRootMove(E7E8Q, 3);
              }),
              std::vector<std::string>{"5 40 150 300000 e2e4 "});
    showthinking = 0;
    guiMode = 1;
    EXPECT_EQ(capturedLines([&] {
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
    engine->search.ponderMove = E2E4;
    pondering = 0;
    EXPECT_EQ(capturedLines([&] { engine->onComputerFinishPlaying(1); }), std::vector<std::string>{"bestmove e7e8q"});
    EXPECT_TRUE(movePonder.isEmpty());
    pondering = 1;
    EXPECT_EQ(capturedLines([&] { engine->onComputerFinishPlaying(1); }),
              std::vector<std::string>{"bestmove e7e8q ponder e2e4"});
    EXPECT_EQ(movePonder, E2E4);
    engine->search.ponderMove = ChessMove();
    EXPECT_EQ(capturedLines([&] { engine->onComputerFinishPlaying(1); }), std::vector<std::string>{"bestmove e7e8q"});
}

TEST_F(SearchReportTest, UciAbortReports) {
    guiMode = 1;
    // An infinite search aborted: the best move of its last iteration, alone.
    engine->search.lastPV = makeLine(10, {E2E4, E7E5});
    analyzeMode = 1;
    pondering = 1;
    EXPECT_EQ(capturedLines([&] { engine->onComputerFinishPlaying(3); }), std::vector<std::string>{"bestmove e2e4"});
    EXPECT_EQ(analyzeMode, 0);
    // A new game asked for during the search: the search's one bestmove, then the new game.
    asknewgame = 1;
    engine->setMoveSquare("e2e4");
    EXPECT_EQ(capturedLines([&] { engine->onComputerFinishPlaying(3); }), std::vector<std::string>{"bestmove e2e4 ponder e7e5"});
    EXPECT_EQ(asknewgame, 0);
    EXPECT_EQ(engine->game.count, 0u);
    EXPECT_EQ(engine->search.movesToGo, 40);
}

}  // namespace
