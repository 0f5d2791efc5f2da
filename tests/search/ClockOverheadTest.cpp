// The move overhead as the clock budget sees it.
#include <gtest/gtest.h>

#include "engine/ChessBoard.h"

namespace {

u32 budget(float left, int inc, int togo, u32 count, int overhead) {
    return Search::clockTimeBudget(Search::clockAfterOverhead(left, overhead), inc, togo, count);
}

TEST(ClockOverhead, BudgetPlansWithTheClockLessTheOverhead) {
    struct Case {
        float left;
        int inc;
        int togo;
        u32 count;
        int overhead;
        u32 expected;
    } cases[] = {
        {300000.0f, 0, 0, 10, 0, 7500000u},       // none: today's budget
        {300000.0f, 0, 0, 10, 1000, 7475000u},    // a fortieth of 299 s
        {300000.0f, 0, 0, 0, 1000, 14950000u},    // doubled for the first search
        {10000.0f, 0, 1, 10, 500, 4750000u},      // half of 9.5 s before the control
        {60000.0f, 2000, 0, 10, 3000, 3400000u},  // a thirtieth of 57 s plus 3/4 of the increment
        {60000.0f, 0, 30, 10, 30000, 1833333u},   // overhead held at 5000 ms
        {60000.0f, 0, 30, 10, 5000, 1833333u},
        {60000.0f, 0, 30, 10, -200, 2000000u},    // a negative overhead counts as none
        {200.0f, 100, 0, 0, 250, 0u},             // the overhead eats the whole clock
        {200.0f, 100, 0, 0, 200, 0u},
        {-500.0f, 0, 0, 10, 100, 0u},             // an overdrawn clock stays at nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(budget(c.left, c.inc, c.togo, c.count, c.overhead), c.expected)
            << c.left << " " << c.inc << " " << c.togo << " " << c.count << " " << c.overhead;
}

// Without an overhead the clock reaches the budget exactly as given, for any value.
TEST(ClockOverhead, NoneLeavesTheClockUntouched) {
    for (float left : {0.0f, 0.4f, 1.0f, 999.9f, 300000.0f, 1e12f, -1.0f}) {
        EXPECT_EQ(Search::clockAfterOverhead(left, 0), left);
        EXPECT_EQ(Search::clockAfterOverhead(left, -5), left);
    }
}

}  // namespace
