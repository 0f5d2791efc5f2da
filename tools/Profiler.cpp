/*
 * Measures named intervals with the system clock and keeps count, total, minimum and maximum for
 * each name. startTimer finds or adds an entry and stamps it, stopTimer folds the elapsed interval
 * into its statistics, and dump formats the entries as a log table. Entries keep their order of
 * first use, which matters because the first one is the 100 percent reference.
 */
#include "tools/Profiler.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>
#include <sys/time.h>

#include "common/Log.h"

namespace {

ProfilerTime now() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return ProfilerTime{i64(tv.tv_sec), i32(tv.tv_usec)};
}

double inMicroseconds(const ProfilerTime& t) { return double(t.seconds) * 1000000.0 + double(t.microseconds); }

}  // namespace

// A failed allocation leaves `timers` null instead of throwing; startTimer, stopTimer and dump
// test for that.
Profiler::Profiler() : timers(new (std::nothrow) ProfilerTimer[PROFILER_MAX_TIMERS]()), count(0) {}

Profiler::~Profiler() {
    delete[] timers;
    timers = nullptr;
    count = 0;
}

int Profiler::startTimer(const char* name) {
    if (!timers || !name) return 0;
    char key[sizeof timers[0].name];
    std::snprintf(key, sizeof key, "%s", name);
    ProfilerTimer* timer = nullptr;
    for (int i = 0; i < count && !timer; i++)
        if (std::strcmp(timers[i].name, key) == 0) timer = &timers[i];
    if (!timer) {
        if (count >= PROFILER_MAX_TIMERS) return 0;
        timer = &timers[count++];
        *timer = ProfilerTimer{};
        std::memcpy(timer->name, key, sizeof key);
    }
    // Starting a running timer again discards its open interval, while the count and totals of
    // earlier intervals stay.
    timer->startTime = now();
    timer->running = 1;
    return 1;
}

void Profiler::stopTimer(const char* name) {
    if (!timers || !name) return;
    for (int i = 0; i < count; i++) {
        ProfilerTimer& t = timers[i];
        if (std::strcmp(t.name, name) != 0) continue;
        t.stopTime = now();
        t.running = 0;
        t.count++;
        // No borrow is done: 1 s 900000 to 3 s 100000 gives 2 s and -800000, which inMicroseconds
        // adds up to 1200000.
        ProfilerTime d{t.stopTime.seconds - t.startTime.seconds, t.stopTime.microseconds - t.startTime.microseconds};
        // The first interval sets both limits; a minimum left at zero would not be replaced by any
        // longer interval.
        if (t.count == 1) {
            t.minTime = d;
            t.maxTime = d;
        } else {
            double x = inMicroseconds(d);
            if (!(x >= inMicroseconds(t.minTime))) t.minTime = d;
            if (x > inMicroseconds(t.maxTime)) t.maxTime = d;
        }
        t.totalTime.seconds += d.seconds;
        t.totalTime.microseconds += d.microseconds;
        return;
    }
}

void Profiler::dump() {
    Log::print("Profiler Result :\n");
    Log::startTable(7, 0);
    Log::startTableRow();
    for (const char* head : {"Name", "Count", "Percent", "Total Time", "Average Time", "Min", "Max"})
        Log::setTableCol(head, 1, 0);
    Log::endTableRow();
    if (timers && count > 0) {
        // Totals of 200000 and 50000 print as 100.0 % and 25.0 %. A zero reference, as when the
        // first timer was never stopped, prints 0.0 in every row.
        double reference = inMicroseconds(timers[0].totalTime);
        char cell[64];
        for (int i = 0; i < count; i++) {
            const ProfilerTimer& t = timers[i];
            double total = inMicroseconds(t.totalTime);
            Log::startTableRow();
            Log::setTableCol(t.name, 1, 0);
            std::snprintf(cell, sizeof cell, "%8d", int(t.count));
            Log::setTableCol(cell, 1, 0);
            std::snprintf(cell, sizeof cell, "%3.1f %%", reference != 0.0 ? total * 100.0 / reference : 0.0);
            Log::setTableCol(cell, 1, 0);
            std::snprintf(cell, sizeof cell, "%8.6f", total);
            Log::setTableCol(cell, 1, 0);
            // A timer that was started but never stopped has count 0 and shows an average of 0.
            std::snprintf(cell, sizeof cell, "%8.6f", t.count ? total / t.count : 0.0);
            Log::setTableCol(cell, 1, 0);
            std::snprintf(cell, sizeof cell, "%8.6f", inMicroseconds(t.minTime));
            Log::setTableCol(cell, 1, 0);
            std::snprintf(cell, sizeof cell, "%8.6f", inMicroseconds(t.maxTime));
            Log::setTableCol(cell, 1, 0);
            Log::endTableRow();
        }
    }
    Log::endTable();
}

void Profiler::timeToString(double microseconds, char* out, std::size_t size) {
    if (!out || size == 0) return;
    double ms = microseconds * 0.001;
    // Negative, NaN and out-of-range durations would make the conversion undefined.
    unsigned m = !(ms >= 0.0) ? 0u : ms >= double(UINT_MAX) ? UINT_MAX : unsigned(ms);
    // 3725042 ms is printed as 01:02:05.42, the last part being 42 ms without padding.
    std::snprintf(out, size, "%02u:%02u:%02u.%u", m / 3600000u, (m % 3600000u) / 60000u,
                  ((m % 3600000u) % 60000u) / 1000u, m % 1000u);
}
