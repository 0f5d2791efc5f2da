#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/ChessBoard.h"

// An engine object that announces nothing: one without events.
class QuietEngine : public ChessBoard {};

// A quiet engine with a small table and no book.
class QuietEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<QuietEngine>();
        engine->init(1);
        engine->newGame();
    }
    void TearDown() override {
        engine->free();
    }
    std::unique_ptr<QuietEngine> engine;
};
