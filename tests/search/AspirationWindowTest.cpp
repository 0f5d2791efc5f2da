// The root's aspiration window: where it starts, and how each fail widens it
// until it opens fully.
#include <gtest/gtest.h>

#include "search/AspirationWindow.h"

namespace SP = SearchParameters;

TEST(AspirationWindow, StartsAroundTheLastScoreOnlyFromItsDepth) {
    struct Case {
        int depth, previous, alpha, beta;
    } cases[] = {
        {SP::ASPIRATION_MIN_DEPTH - 1, 50, -INFINITE_SCORE, INFINITE_SCORE},
        {SP::ASPIRATION_MIN_DEPTH, 50, 50 - SP::ASPIRATION_DELTA, 50 + SP::ASPIRATION_DELTA},
        {SP::ASPIRATION_MIN_DEPTH, -INFINITE_SCORE + 1, -INFINITE_SCORE, -INFINITE_SCORE + 1 + SP::ASPIRATION_DELTA},
        {SP::ASPIRATION_MIN_DEPTH, INFINITE_SCORE - 1, INFINITE_SCORE - 1 - SP::ASPIRATION_DELTA, INFINITE_SCORE},
    };
    for (const Case& c : cases) {
        const AspirationWindow w(c.depth, c.previous);
        EXPECT_EQ(w.alpha, c.alpha) << c.depth << " " << c.previous;
        EXPECT_EQ(w.beta, c.beta) << c.depth << " " << c.previous;
    }
}

TEST(AspirationWindow, EachFailWidensItsSideByADoublingStep) {
    const int depth = SP::ASPIRATION_MIN_DEPTH, previous = 0, d = SP::ASPIRATION_DELTA;
    struct Case {
        const char* what;
        int score, bound, alpha, beta, delta;
    } cases[] = {
        {"inside", 10, HASH_EXACT, -d, d, d},
        {"fail low", -d, HASH_UPPER, -2 * d, d, 2 * d},
        {"fail high", d + 5, HASH_LOWER, -d, 2 * d, 2 * d},
        {"mate found", MATE_BOUND, HASH_LOWER, -INFINITE_SCORE, INFINITE_SCORE, SP::ASPIRATION_MAX_DELTA + 1},
        {"mated", -MATE_BOUND, HASH_UPPER, -INFINITE_SCORE, INFINITE_SCORE, SP::ASPIRATION_MAX_DELTA + 1},
    };
    for (const Case& c : cases) {
        AspirationWindow w(depth, previous);
        EXPECT_EQ(w.widen(c.score), c.bound) << c.what;
        EXPECT_EQ(w.alpha, c.alpha) << c.what;
        EXPECT_EQ(w.beta, c.beta) << c.what;
        EXPECT_EQ(w.delta, c.delta) << c.what;
    }
}

// Fails on one side open that side fully once the step passes its largest,
// and leave the other side where it was.
TEST(AspirationWindow, RepeatedFailsOpenTheWindowFully) {
    AspirationWindow w(SP::ASPIRATION_MIN_DEPTH, 0);
    int fails = 0;
    while (w.alpha > -INFINITE_SCORE) {
        ASSERT_EQ(w.widen(w.alpha), HASH_UPPER);
        ASSERT_LT(++fails, 32) << "the window never opened";
        EXPECT_EQ(w.beta, SP::ASPIRATION_DELTA);
    }
    EXPECT_GT(w.delta, SP::ASPIRATION_MAX_DELTA);
    // A search of the open side cannot fail low again.
    EXPECT_EQ(w.widen(-MATE_BOUND + 1), HASH_EXACT);
}
