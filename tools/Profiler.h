#pragma once
// Named wall-clock timers with a summary report written to the log.
#include <cstddef>

#include "board/ChessTypes.h"

struct ProfilerTime {
    i64 seconds;
    i32 microseconds;
};

struct ProfilerTimer {
    char name[32];
    ProfilerTime startTime;
    ProfilerTime stopTime;
    ProfilerTime totalTime;
    ProfilerTime minTime;
    ProfilerTime maxTime;
    i32 running;
    u32 count;
};

constexpr int PROFILER_MAX_TIMERS = 64;
// Room needed by timeToString for any duration.
constexpr std::size_t PROFILER_TIME_TEXT = 32;

class Profiler {
public:
    Profiler();
    ~Profiler();
    Profiler(const Profiler&) = delete;
    Profiler& operator=(const Profiler&) = delete;

    // Starts (or restarts) the named timer, adding it when it is new.
    // Returns 0 when the table is full or the name is missing.
    int startTimer(const char* name);
    // Ends the current interval of the first timer with exactly this name; unknown names are ignored.
    void stopTimer(const char* name);
    // Writes the table of timers to the log.
    void dump();
    // Writes the duration as hh:mm:ss.mmm (milliseconds without leading zeros) into out.
    static void timeToString(double microseconds, char* out, std::size_t size);

    ProfilerTimer* timers;
    i32 count;
};
