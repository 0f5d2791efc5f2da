/*
 * Checks the move generator by counting: countLeaves must give the recorded number of leaves at
 * each depth. checkFile walks a position file on one reused node, and the tests give it the file
 * and the depth limit.
 */
#include <gtest/gtest.h>

#include "board/BoardTestSupport.h"

namespace {

// Counts every position of a file up to maxDepth against the recorded counts.
void checkFile(const char* file, int maxDepth) {
    const auto cases = loadPerftFile(file);
    ASSERT_FALSE(cases.empty()) << file;
    auto node = newNode();
    for (const auto& c : cases) {
        ASSERT_TRUE(setupFromFen(*node, c.fen.c_str())) << c.fen;
        ASSERT_TRUE(node->isPlayable()) << c.fen;
        for (int d = 1; d <= maxDepth && d <= int(c.counts.size()); d++)
            ASSERT_EQ(countLeaves(*node, d), c.counts[size_t(d - 1)]) << c.fen << " depth " << d;
        // Counting makes and unmakes many moves, so afterwards the running hash must still match
        // one computed afresh and no undo entry may remain.
        EXPECT_EQ(node->hashKey, node->createHashKey());
        EXPECT_EQ(node->undoCount, 0u);
    }
}

}  // namespace

TEST(PerftCount, StartPositionShallow) {
    auto node = nodeFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    ASSERT_TRUE(node);
    EXPECT_EQ(countLeaves(*node, 1), 20u);
    EXPECT_EQ(countLeaves(*node, 2), 400u);
    EXPECT_EQ(countLeaves(*node, 3), 8902u);
}

TEST(PerftCount, ReferencePositionsDepth3) { checkFile("perft.epd", 3); }
TEST(PerftCount, RandomPositionsDepth3) { checkFile("perft-random.epd", 3); }
TEST(PerftCountSlow, ReferencePositionsDepth4) { checkFile("perft.epd", 4); }
TEST(PerftCountSlow, RandomPositionsDepth4) { checkFile("perft-random.epd", 4); }
