// The clock budget: its formula, the move overhead, when iterations stop,
// and what each search mode may spend.
#include <gtest/gtest.h>

#include "search/TimeManager.h"

namespace {

SearchLimits clockOf(float whiteMs, float blackMs) {
    SearchLimits l;
    l.setMode(SearchMode::CLOCK);
    l.timeLeft[WHITE] = whiteMs;
    l.timeLeft[BLACK] = blackMs;
    l.movesToGo = 0;
    return l;
}

SearchLimits capped(SearchLimits l, int depth, int moveTimeUs) {
    l.capDepth = depth;
    l.capMoveTime = moveTimeUs;
    return l;
}

TEST(TimeManager, PlanMapsEachModeToItsBudget) {
    const SearchLimits infinite = [] {
        SearchLimits l;
        l.setMode(SearchMode::INFINITE);
        return l;
    }();
    struct Case {
        const char* what;
        SearchLimits limits;
        int side;
        int overheadMs;
        u32 searchCount;
        int iterations;
        u32 hardLimitUs;
        i32 pollInterval;
    } cases[] = {
        {"depth", SearchLimits::ofDepth(9), WHITE, 0, 10, 9, NO_TIME_LIMIT, NO_BUDGET_POLLS},
        {"depth 0 still searches a ply", SearchLimits::ofDepth(0), WHITE, 0, 10, 1, NO_TIME_LIMIT, NO_BUDGET_POLLS},
        {"depth past the tables", SearchLimits::ofDepth(500), WHITE, 0, 10, MAX_PLY - 1, NO_TIME_LIMIT,
         NO_BUDGET_POLLS},
        {"depth capped", capped(SearchLimits::ofDepth(9), 4, NO_MOVE_TIME_CAP), WHITE, 0, 10, 4, NO_TIME_LIMIT,
         NO_BUDGET_POLLS},
        {"a deeper cap changes nothing", capped(SearchLimits::ofDepth(9), 12, NO_MOVE_TIME_CAP), WHITE, 0, 10, 9,
         NO_TIME_LIMIT, NO_BUDGET_POLLS},
        {"nodes", SearchLimits::ofNodes(5000), WHITE, 0, 10, MAX_PLY - 1, NO_TIME_LIMIT, NO_BUDGET_POLLS},
        {"move time: 40 polls", SearchLimits::ofMoveTime(200000), WHITE, 0, 10, MAX_PLY - 1, 200000u, 5000},
        {"move time: 1000 nodes at least", SearchLimits::ofMoveTime(10000), WHITE, 0, 10, MAX_PLY - 1, 10000u, 1000},
        {"a negative move time is none", SearchLimits::ofMoveTime(-5), WHITE, 0, 10, MAX_PLY - 1, 0u, 1000},
        {"move time capped by depth", capped(SearchLimits::ofMoveTime(200000), 3, NO_MOVE_TIME_CAP), WHITE, 0, 10,
         3, 200000u, 5000},
        {"a longer move time cap changes nothing", capped(SearchLimits::ofMoveTime(200000), 0, 900000), WHITE, 0, 10,
         MAX_PLY - 1, 200000u, 5000},
        // 300 s: an optimum of a fortieth, 7.5 s, and a hard limit of three.
        {"clock", clockOf(300000.0f, 1000.0f), WHITE, 0, 10, MAX_PLY - 1, 22500000u, 187500},
        {"the side to move's clock", clockOf(1000.0f, 300000.0f), BLACK, 0, 10, MAX_PLY - 1, 22500000u, 187500},
        // 1 s, first search: 50 ms optimum, 150 ms hard limit.
        {"short clock", clockOf(1000.0f, 1000.0f), WHITE, 0, 0, MAX_PLY - 1, 150000u, 1250},
        // 0.5 s after the overhead: 12.5 ms optimum, 37.5 ms hard limit.
        {"clock less the overhead", clockOf(1000.0f, 1000.0f), WHITE, 500, 10, MAX_PLY - 1, 37500u, 1000},
        {"clock capped", capped(clockOf(300000.0f, 1000.0f), 6, 1000000), WHITE, 0, 10, 6, 1000000u, 187500},
        {"analysis ignores its caps", capped(infinite, 6, NO_MOVE_TIME_CAP), WHITE, 0, 10, MAX_PLY - 1,
         NO_TIME_LIMIT, NO_BUDGET_POLLS},
    };
    for (const Case& c : cases) {
        TimeManager tm;
        const SearchBudget b = tm.plan(c.limits, c.side, c.overheadMs, c.searchCount);
        EXPECT_EQ(b.iterations, c.iterations) << c.what;
        EXPECT_EQ(b.hardLimitUs, c.hardLimitUs) << c.what;
        EXPECT_EQ(b.pollInterval, c.pollInterval) << c.what;
    }
}

// A clock search plans its move; a cap lowers its optimum with its hard limit.
TEST(TimeManager, PlanSetsTheClockLimits) {
    TimeManager tm;
    tm.plan(clockOf(300000.0f, 1000.0f), WHITE, 0, 10);
    EXPECT_EQ(tm.optimum, 7500000u);
    EXPECT_EQ(tm.hardLimit, 22500000u);
    tm.plan(capped(clockOf(300000.0f, 1000.0f), 0, 1000000), WHITE, 0, 10);
    EXPECT_EQ(tm.optimum, 1000000u);
    EXPECT_EQ(tm.hardLimit, 1000000u);
}

TEST(TimeManager, PollIntervalIsAFortiethOfTheBudgetInNodes) {
    struct Case {
        u32 budgetUs;
        i32 nodes;
    } cases[] = {
        {0u, 1000}, {39999u, 1000}, {40000u, 1000}, {40040u, 1001}, {7500000u, 187500},
        {NO_TIME_LIMIT, i32(NO_TIME_LIMIT / 40)},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeManager::pollIntervalFor(c.budgetUs), c.nodes) << c.budgetUs;
}

u32 budget(float left, int inc, int togo, u32 count, int overhead) {
    return TimeManager::clockTimeBudget(TimeManager::clockAfterOverhead(left, overhead), inc, togo, count);
}

TEST(TimeManager, BudgetPlansWithTheClockLessTheOverhead) {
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
TEST(TimeManager, NoneLeavesTheClockUntouched) {
    for (float left : {0.0f, 0.4f, 1.0f, 999.9f, 300000.0f, 1e12f, -1.0f}) {
        EXPECT_EQ(TimeManager::clockAfterOverhead(left, 0), left);
        EXPECT_EQ(TimeManager::clockAfterOverhead(left, -5), left);
    }
}

TEST(TimeManager, BudgetsOfClocksAndIncrements) {
    struct Case {
        float left;
        int inc;
        int togo;
        u32 count;
        u32 expected;
    } cases[] = {
        {300000.0f, 0, 0, 10, 7500000u},   // a fortieth
        {300000.0f, 0, 0, 0, 15000000u},   // doubled for the first search
        {300000.0f, 0, 0, 5, 11250000u},   // 1.5 times for the sixth
        {300000.0f, 0, 0, 25, 7500000u},
        {10000.0f, 0, 1, 10, 5000000u},    // half the time before the control
        {10000.0f, 0, 1, 0, 5000000u},     // doubled it would be the whole clock: capped
        {200.0f, 100, 0, 0, 100000u},      // short clock with increment: capped at half
        {5.0f, 100, 0, 10, 2500u},         // almost nothing left
        {60000.0f, 0, 30, 10, 2000000u},   // time per move to go
        {60000.0f, 2000, 0, 10, 3500000u}, // a thirtieth plus three quarters of the increment
        {60000.0f, 2000, 20, 10, 3000000u},  // increments count only without moves to go
        {-500.0f, 0, 0, 10, 0u},           // an overdrawn clock gives nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeManager::clockTimeBudget(c.left, c.inc, c.togo, c.count), c.expected)
            << c.left << " " << c.inc << " " << c.togo << " " << c.count;
}

TEST(TimeManager, HardLimitIsThreeOptimumsWithinAFifthOfTheClock) {
    struct Case {
        float left;
        int inc;
        int togo;
        u32 count;
        u32 optimum;
        u32 hard;
    } cases[] = {
        {300000.0f, 0, 0, 10, 7500000u, 22500000u},   // three optimums
        {300000.0f, 0, 0, 0, 15000000u, 45000000u},   // the first search's doubled one too
        {10000.0f, 100, 0, 0, 816666u, 2000000u},     // 10+0.1, first move: a fifth of the clock
        {10000.0f, 0, 1, 10, 5000000u, 5000000u},     // before the control: never below the optimum
        {60000.0f, 2000, 0, 10, 3500000u, 10500000u},
        {-500.0f, 0, 0, 10, 0u, 0u},                  // an overdrawn clock gives nothing
        {1.0e9f, 0, 0, 10, 0xffffffffu, 0xffffffffu}, // eleven days: the largest limit, no wrap
    };
    for (const Case& c : cases) {
        TimeManager tm;
        const u32 hard = tm.start(c.left, c.inc, c.togo, 0, c.count);
        EXPECT_NEAR(double(tm.optimum), double(c.optimum), 1.0) << c.left << " " << c.inc << " " << c.togo;
        EXPECT_NEAR(double(hard), double(c.hard), 1.0) << c.left << " " << c.inc << " " << c.togo;
        EXPECT_EQ(hard, tm.hardLimit);
    }
}

TEST(TimeManager, UnsettledSearchesStartMoreIterations) {
    const ChessMove first(0x1234), second(0x2345);
    struct Step {
        ChessMove best;
        int score;
        double share;  // of the optimum, after which no iteration starts
    } steps[] = {
        {first, 20, 0.96},    // a new best move: 0.6 x 1.6
        {first, 20, 0.90},    // kept once
        {first, 30, 0.84},
        {first, 30, 0.78},
        {first, 30, 0.72},
        {first, 30, 0.66},
        {first, 30, 0.60},
        {first, 30, 0.54},
        {first, 30, 0.48},    // kept eight times: the floor
        {first, 30, 0.48},
        {first, 0, 0.624},    // 30 centipawns lost: 1.3 times as long
        {first, -100, 0.768}, // a drop counts up to 60 centipawns
        {first, -100, 0.48},  // the score holds again
        {second, -100, 0.96}, // the best move changes
    };
    TimeManager tm;
    // 300 s, no increment, tenth search: a fortieth, 7.5 s.
    ASSERT_EQ(tm.start(300000.0f, 0, 0, 0, 10), 22500000u);
    for (const Step& s : steps) {
        tm.iterationDone(s.best, s.score);
        const double limit = s.share * 7500000.0;
        EXPECT_NEAR(tm.newIterationShare(), s.share, 1e-9) << s.score;
        EXPECT_TRUE(tm.iterationAllowed(limit - 1.0)) << s.score;
        EXPECT_FALSE(tm.iterationAllowed(limit + 1.0)) << s.score;
    }
    // A new move starts from scratch.
    tm.start(300000.0f, 0, 0, 0, 10);
    tm.iterationDone(first, 500);
    EXPECT_NEAR(tm.newIterationShare(), 0.96, 1e-9);
}

TEST(TimeManager, ACapLowersBothLimits) {
    TimeManager tm;
    tm.start(300000.0f, 0, 0, 0, 10);
    tm.capHardLimit(90000000u);  // larger: nothing changes
    EXPECT_EQ(tm.hardLimit, 22500000u);
    EXPECT_EQ(tm.optimum, 7500000u);
    tm.capHardLimit(1000000u);
    EXPECT_EQ(tm.hardLimit, 1000000u);
    EXPECT_EQ(tm.optimum, 1000000u);
    tm.iterationDone(ChessMove(0x1234), 0);
    EXPECT_FALSE(tm.iterationAllowed(960001.0));
}

}  // namespace
