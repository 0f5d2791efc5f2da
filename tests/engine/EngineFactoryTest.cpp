// The one engine factory: where the table size comes from, its bounds, and
// what each kind of caller gets when memory is short.
#include <gtest/gtest.h>

#include "engine/EngineFactory.h"
#include "support/ScratchDirectory.h"

namespace {

constexpr u32 ENTRIES_PER_MB = 65536;
constexpr size_t THREE_MB = 3u << 20;

class EngineFactoryTest : public InScratchDirectory {
protected:
    void TearDown() override {
        HashTable::allocate = HashTable::allocateZeroed;
        InScratchDirectory::TearDown();
    }
    // Creates an engine with the table's complaints kept off the test output.
    std::unique_ptr<ChessBoard> create(const EngineSizing& sizing) {
        testing::internal::CaptureStderr();
        std::unique_ptr<ChessBoard> engine = createEngine(sizing);
        testing::internal::GetCapturedStderr();
        return engine;
    }
};

TEST_F(EngineFactoryTest, TableSizeComesFromTheConfigurationOnlyWhenAskedAndStaysInItsBounds) {
    struct Case {
        const char* ini;
        int hashMB;
        bool readHashKey;
        int minMB, maxMB;
        u32 expectedMB;
    } cases[] = {
        {"", 2, false, 0, 4096, 2},
        {"[Engine]\nHash=8\n", 2, false, 0, 4096, 2},  // the UCI session ignores the key
        {"[Engine]\nHash=8\n", 2, true, 0, 4096, 8},
        {"", 2, true, 0, 4096, 2},                      // no key: the default
        {"[Engine]\nHash=64\n", 2, true, 1, 4, 4},      // a harness's cap
        {"[Engine]\nHash=-5\n", 2, true, 1, 4096, 1},
        {"[Engine]\nHash=3\n", 2, true, 0, 4096, 4},    // the table rounds up to a power of two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        writeIni(c.ini);
        EngineSizing sizing;
        sizing.hashMB = c.hashMB;
        sizing.readHashKey = c.readHashKey;
        sizing.minMB = c.minMB;
        sizing.maxMB = c.maxMB;
        sizing.moveOverheadMs = 120;
        std::unique_ptr<ChessBoard> engine = create(sizing);
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->table.size, c.expectedMB * ENTRIES_PER_MB);
        EXPECT_EQ(engine->search.moveOverhead, 120);
        EXPECT_EQ(engine->game.count, 0u);
        char fen[128];
        engine->getFENPosition(fen);
        EXPECT_STREQ(fen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
        engine->free();
    }
}

TEST_F(EngineFactoryTest, HalvingSettlesForTheLargestTableThatCanBeHad) {
    HashTable::allocate = [](size_t bytes) -> void* {
        return bytes > THREE_MB ? nullptr : HashTable::allocateZeroed(bytes);
    };
    EngineSizing sizing;
    sizing.hashMB = 16;
    sizing.halveOnFailure = true;
    std::unique_ptr<ChessBoard> engine = create(sizing);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->table.size, 2 * ENTRIES_PER_MB);
    engine->free();
}

TEST_F(EngineFactoryTest, NoTableAtAllGivesNoEngineOnlyWhenHalving) {
    HashTable::allocate = [](size_t) -> void* { return nullptr; };
    EngineSizing sizing;
    sizing.hashMB = 4;
    sizing.halveOnFailure = true;
    EXPECT_EQ(create(sizing), nullptr);
    // The tools' engine is made whatever the table did.
    sizing.halveOnFailure = false;
    std::unique_ptr<ChessBoard> engine = create(sizing);
    EXPECT_NE(engine, nullptr);
    if (engine) engine->free();
}

// A restarted engine object must search exactly as a new one: whatever the
// last user left behind (threads, lines, limits, history, the game, the
// table's entries) is gone.
TEST_F(EngineFactoryTest, ARestartedEngineSearchesExactlyAsANewOne) {
    const char* fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8";
    auto searchFen = [fen](ChessBoard& engine) {
        char text[128];
        std::snprintf(text, sizeof text, "%s", fen);
        EXPECT_EQ(engine.setFENPosition(text), 1);
        engine.search.limits.searchDepth(7);
        engine.computerPlay(engine.search.limits);
        return std::make_pair(engine.lastMove, engine.search.nodes.load());
    };
    EngineSizing sizing;
    sizing.hashMB = 2;
    std::unique_ptr<ChessBoard> fresh = create(sizing);
    const auto expected = searchFen(*fresh);
    fresh.reset();

    std::unique_ptr<ChessBoard> used = create(sizing);
    used->search.setThreads(2);
    used->search.multiPV = 3;
    used->search.nodeCeiling = 500;
    used->search.limits.searchDepth(6);
    used->computerPlay(used->search.limits);
    used->search.limits.searchNodes(1000);
    ASSERT_EQ(used->game.count, 1u);

    std::unique_ptr<ChessBoard> restarted = createEngine(sizing, nullptr, std::move(used));
    ASSERT_NE(restarted, nullptr);
    EXPECT_EQ(restarted->table.size, 2 * ENTRIES_PER_MB);
    EXPECT_EQ(restarted->search.threads(), 1);
    EXPECT_EQ(restarted->game.count, 0u);
    EXPECT_EQ(searchFen(*restarted), expected);
    restarted->free();
}

}  // namespace
