#pragma once
// The clock budget: how long one move of a game should take, how long it
// may take at most, and when the search should stop starting new iterations.
#include "board/ChessMove.h"
#include "board/ChessTypes.h"
#include "search/SearchLimits.h"

// Largest move overhead, in milliseconds, that vardek.ini may ask for.
constexpr int MOVE_OVERHEAD_MAX_MS = 5000;

// A hard limit of this value is none: the search ends by other means.
constexpr u32 NO_TIME_LIMIT = 0xffffffffu;
// A poll interval of this value is none: the budget asks for no polls of its own.
constexpr i32 NO_BUDGET_POLLS = 0x7fffffff;

// What one search may spend, as its limits and the clock allow.
struct SearchBudget {
    int iterations;    // the deepest iteration, in plies (1 .. MAX_PLY - 1)
    u32 hardLimitUs;   // microseconds the search never passes, or NO_TIME_LIMIT
    i32 pollInterval;  // nodes between clock reads a short budget needs, or NO_BUDGET_POLLS
};

class TimeManager {
public:
    // The budget of a search under `limits` with `side` to move, the clock
    // kept back by `overheadMs` and `searchCount` searches of the game done.
    // A clock search plans its move here (start); every mode but analysis
    // takes the caps, which lower both limits.
    SearchBudget plan(const SearchLimits& limits, int side, int overheadMs, u32 searchCount);
    // Nodes between clock reads for a budget of `budgetUs`.
    static i32 pollIntervalFor(u32 budgetUs);
    // Microseconds allotted to one move under a game clock.
    static u32 clockTimeBudget(float timeLeftMs, int incrementMs, int movesToGo, u32 searchCount);
    // The clock the budget may plan with: time left less the move overhead
    // (clamped to 0..MOVE_OVERHEAD_MAX_MS), never below nothing.
    static float clockAfterOverhead(float timeLeftMs, int overheadMs);

    // Plans one move; answers the hard limit in microseconds.
    u32 start(float timeLeftMs, int incrementMs, int movesToGo, int overheadMs, u32 searchCount);
    // A cap (go movetime beside a clock, say) lowers both limits.
    void capHardLimit(u32 us) {
        if (us < hardLimit) hardLimit = us;
        if (us < optimum) optimum = us;
    }
    // A completed iteration chose `best` with `score`: a best move that
    // keeps changing or a falling score buys time, a stable one saves it.
    void iterationDone(ChessMove best, int score);
    // After a completed iteration: whether the time spent so far leaves
    // room for another one.
    bool iterationAllowed(double elapsedUs) const;
    // The share of the optimum after which no iteration starts, as the last
    // iterations leave it.
    double newIterationShare() const;

    u32 optimum = 0;    // microseconds a move should take on average
    u32 hardLimit = 0;  // microseconds the search never passes

private:
    ChessMove lastBest;
    int lastScore = 0;
    int stableIterations = 0;  // iterations in a row that kept the best move
    int scoreDrop = 0;         // centipawns the last iteration lost, if any
};
