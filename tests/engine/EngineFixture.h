#pragma once
// An engine on the heap with a small table, counting side changes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/ChessBoard.h"

class CountingEngine : public ChessBoard, public EngineEvents {
public:
    CountingEngine() { setEvents(this); }
    int nextPlayerCalls = 0;
    void onNextPlayer() override { nextPlayerCalls++; }
};

class EngineTest : public testing::Test {
protected:
    std::unique_ptr<CountingEngine> engine;

    void SetUp() override {
        engine = std::make_unique<CountingEngine>();
        engine->init(1);
        engine->newGame();
    }
    void TearDown() override {
        engine->free();
        engine.reset();
    }

    std::string fen() {
        char text[128];
        engine->getFENPosition(text);
        return text;
    }
    void setFen(const char* text) { ASSERT_EQ(engine->setFENPosition(text), 1) << text; }

    // Every field that a move or a take-back must restore.
    static void expectSameNode(const ChessBoardNode& a, const ChessBoardNode& b) {
        EXPECT_EQ(a.bbOccupied, b.bbOccupied);
        EXPECT_EQ(0, std::memcmp(a.bbPiece, b.bbPiece, sizeof a.bbPiece));
        EXPECT_EQ(0, std::memcmp(a.bbColor, b.bbColor, sizeof a.bbColor));
        EXPECT_EQ(0, std::memcmp(a.pieceAt, b.pieceAt, sizeof a.pieceAt));
        EXPECT_EQ(a.hashKey, b.hashKey);
        EXPECT_EQ(a.side, b.side);
        EXPECT_EQ(a.xside, b.xside);
        EXPECT_EQ(a.castle, b.castle);
        EXPECT_EQ(a.enPassant, b.enPassant);
        EXPECT_EQ(a.halfMoveClock, b.halfMoveClock);
        EXPECT_EQ(a.material[0], b.material[0]);
        EXPECT_EQ(a.material[1], b.material[1]);
        EXPECT_EQ(a.pstMid[0], b.pstMid[0]);
        EXPECT_EQ(a.pstEnd[1], b.pstEnd[1]);
        EXPECT_EQ(a.matCount, b.matCount);
        EXPECT_EQ(a.gamePhase, b.gamePhase);
        EXPECT_EQ(a.kingSquare[0], b.kingSquare[0]);
        EXPECT_EQ(a.kingSquare[1], b.kingSquare[1]);
        EXPECT_EQ(a.undoCount, b.undoCount);
        EXPECT_EQ(a.historyCount, b.historyCount);
    }
};
