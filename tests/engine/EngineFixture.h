/*
 * Gives each test a fresh engine that is sized by init(1), put at a new game, and released by
 * free() before its object is destroyed.
 */
#pragma once
// An engine on the heap with a small table, counting side changes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "board/BoardTestSupport.h"
#include "engine/ChessBoard.h"

class CountingEngine : public ChessBoard, public SearchEvents {
public:
    CountingEngine() { setEvents(this); }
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
    // A refused text ends only this helper; the calling test runs on with the old position.
    void setFen(const char* text) { ASSERT_EQ(engine->setFENPosition(text), 1) << text; }
};
