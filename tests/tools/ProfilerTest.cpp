/*
 * Tests the timer table without an engine: how a duration in microseconds becomes text, what a
 * timer gathers between start and stop, and what happens when the table is full. Tests that start
 * timers build their own Profiler, so no interval carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "tools/Profiler.h"

namespace {

std::string timeText(double us) {
    char out[PROFILER_TIME_TEXT];
    Profiler::timeToString(us, out, sizeof out);
    return out;
}

TEST(Profiler, TimeToString) {
    // The milliseconds carry no leading zeros: 3723.045 seconds end in ".45".
    EXPECT_EQ(timeText((3600.0 + 120.0 + 3.045) * 1e6), "01:02:03.45");
    EXPECT_EQ(timeText(0), "00:00:00.0");
    EXPECT_EQ(timeText(999.0), "00:00:00.0");
    EXPECT_EQ(timeText(59999000.0), "00:00:59.999");
    EXPECT_EQ(timeText(100.0 * 3600e6), "100:00:00.0");
    // Durations that have no sensible text still give a bounded one.
    EXPECT_EQ(timeText(-5e6), "00:00:00.0");
    EXPECT_LT(timeText(1e300).size(), PROFILER_TIME_TEXT);
    char tiny[4];
    Profiler::timeToString(3.6e9, tiny, sizeof tiny);
    // Four bytes hold three characters of "01:00:00.0" and the terminating zero.
    EXPECT_STREQ(tiny, "01:");
}

TEST(Profiler, StopCountsIntervalsAndUnknownNamesAreIgnored) {
    Profiler p;
    ASSERT_NE(p.timers, nullptr);
    EXPECT_EQ(p.count, 0);
    p.stopTimer("perft");  // the system never adds a timer: nothing to stop
    p.dump();
    EXPECT_EQ(p.count, 0);

    ASSERT_EQ(p.startTimer("perft"), 1);
    EXPECT_EQ(p.timers[0].running, 1);
    // Makes the first interval at least 2000 microseconds long; the second, stopped at once,
    // should be the shorter one.
    usleep(2000);
    p.stopTimer("perft");
    ASSERT_EQ(p.count, 1);
    const ProfilerTimer& t = p.timers[0];
    EXPECT_EQ(t.running, 0);
    EXPECT_EQ(t.count, 1u);
    double first = t.totalTime.seconds * 1e6 + t.totalTime.microseconds;
    EXPECT_GE(first, 2000.0);
    p.startTimer("perft");
    p.stopTimer("perft");
    EXPECT_EQ(t.count, 2u);
    double minimum = t.minTime.seconds * 1e6 + t.minTime.microseconds;
    double maximum = t.maxTime.seconds * 1e6 + t.maxTime.microseconds;
    double total = t.totalTime.seconds * 1e6 + t.totalTime.microseconds;
    EXPECT_LT(minimum, 2000.0);
    EXPECT_GE(maximum, 2000.0);
    // With exactly two intervals, the shortest and the longest add up to the total.
    EXPECT_DOUBLE_EQ(total, minimum + maximum);

    p.stopTimer("Perft");
    p.stopTimer("other");
    EXPECT_EQ(t.count, 2u);
    p.dump();
}

TEST(Profiler, TableIsBounded) {
    Profiler p;
    std::string longName(100, 'n');
    EXPECT_EQ(p.startTimer(longName.c_str()), 1);
    EXPECT_EQ(std::string(p.timers[0].name), longName.substr(0, 31));
    // Starts at 1 because the long name, cut to 31 characters, already holds slot 0.
    for (int i = 1; i < PROFILER_MAX_TIMERS; i++) EXPECT_EQ(p.startTimer(std::to_string(i).c_str()), 1);
    EXPECT_EQ(p.startTimer("one too many"), 0);
    EXPECT_EQ(p.count, PROFILER_MAX_TIMERS);
    EXPECT_EQ(p.startTimer(nullptr), 0);
    p.stopTimer(nullptr);
    p.dump();
}

}  // namespace
