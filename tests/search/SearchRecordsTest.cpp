/*
 * Tests that extending a PLine puts a move and its score ahead of a copy of the child's line, and
 * pins the sizes of the move records.
 */
#include <gtest/gtest.h>

#include <memory>

#include "search/SearchRecords.h"

namespace {
ChessMove moveNo(u32 i) { return ChessMove(0x1000u + i); }
}  // namespace

TEST(SearchRecords, LineExtendAndClear) {
    auto child = std::make_unique<PLine>();
    auto line = std::make_unique<PLine>();
    child->clear();
    line->extend(moveNo(1), 35, *child);
    EXPECT_EQ(line->count, 1u);
    EXPECT_EQ(line->moves[0].move, moveNo(1));
    EXPECT_EQ(line->moves[0].score, 35);

    // A full child line: the result keeps 127 entries, dropping the child's last.
    for (u32 i = 0; i < MAX_LINE_MOVES; i++) {
        child->moves[i].move = moveNo(100 + i);
        child->moves[i].score = int(i);
    }
    child->count = MAX_LINE_MOVES;
    line->extend(moveNo(2), -7, *child);
    EXPECT_EQ(line->count, u32(MAX_LINE_MOVES));
    EXPECT_EQ(line->moves[0].move, moveNo(2));
    EXPECT_EQ(line->moves[0].score, -7);
    EXPECT_EQ(line->moves[1].move, moveNo(100));
    // Child entry i holds moveNo(100 + i) and lands in slot i + 1, so slot 126 gets entry 125.
    EXPECT_EQ(line->moves[126].move, moveNo(225));

    // Only the count shrinks; the old entries stay in the child, so the new length must come from
    // its count: 1 + 3 = 4.
    child->count = 3;
    line->extend(moveNo(3), 0, *child);
    EXPECT_EQ(line->count, 4u);
    EXPECT_EQ(line->moves[3].move, moveNo(102));

    line->clear();
    EXPECT_EQ(line->count, 0u);
    // Clearing also empties the first slot, so code reading moves[0] without checking count finds
    // no stale move.
    EXPECT_EQ(line->moves[0].move, emptyMove);
}

TEST(SearchRecords, Layouts) {
    EXPECT_EQ(sizeof(ChessMoveSort), 8u);
    EXPECT_EQ(sizeof(PLine::moves) / sizeof(ChessMoveSort), 128u);
    EXPECT_EQ(sizeof(ChessMoveOrder::moves) / sizeof(ChessMoveSort), 256u);
}
