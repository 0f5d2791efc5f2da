#pragma once
// The clock budget: how long one move of a game may take, and when the
// search should stop starting new iterations.
#include "board/ChessTypes.h"

// Largest move overhead, in milliseconds, that vardek.ini may ask for.
constexpr int MOVE_OVERHEAD_MAX_MS = 5000;

class TimeManager {
public:
    // Microseconds allotted to one move under a game clock.
    static u32 clockTimeBudget(float timeLeftMs, int incrementMs, int movesToGo, u32 searchCount);
    // The clock the budget may plan with: time left less the move overhead
    // (clamped to 0..MOVE_OVERHEAD_MAX_MS), never below nothing.
    static float clockAfterOverhead(float timeLeftMs, int overheadMs);

    // Plans one move; answers the hard limit in microseconds.
    u32 start(float timeLeftMs, int incrementMs, int movesToGo, int overheadMs, u32 searchCount);
    // A cap (go movetime beside a clock, say) lowers the hard limit.
    void capHardLimit(u32 us) {
        if (us < hardLimit) hardLimit = us;
    }
    // After a completed iteration: whether the time spent so far leaves
    // room for another one.
    bool iterationAllowed(double elapsedUs) const;

    u32 hardLimit = 0;  // microseconds the search never passes
};
