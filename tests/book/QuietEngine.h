#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "book/OpeningBook.h"
#include "engine/ChessBoard.h"

// An engine object that announces nothing.
class QuietEngine : public ChessBoard {
public:
    void onPromotionMode() override {}
    void onComputerStartPlaying() override {}
    void onComputerFinishPlaying(int) override {}
    void onNextPlayer() override {}
    void onComputerThinkPV(int, PLine&, unsigned long long, double, unsigned, int) override {}
    void onComputerThinkMultiPV(int, int, PLine&, unsigned long long, double, unsigned, int) override {}
    void onComputerClearPV() override {}
    void onSendHashFull(int) override {}
    void onSendInfoDepth(int) override {}
    void onMateFound(int, int) override {}
    int onParseInputCommand() override { return 1; }
    void onSearchRootMove(ChessMove, int) override {}
};

// A quiet engine with a small table and an empty book, emptied again after
// each test.
class QuietEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<QuietEngine>();
        engine->init(1);
        engine->newGame();
        openingBook.clear();
    }
    void TearDown() override {
        openingBook.clear();
        engine->free();
    }
    std::unique_ptr<QuietEngine> engine;
};
