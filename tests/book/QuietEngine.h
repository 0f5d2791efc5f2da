#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "book/OpeningBook.h"
#include "engine/ChessBoard.h"

// An engine object that announces nothing: one without events.
class QuietEngine : public ChessBoard {};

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
