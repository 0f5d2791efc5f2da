#pragma once
// The clock budget: how long one move of a game should take, how long it
// may take at most, and when the search should stop starting new iterations.
#include "board/ChessMove.h"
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
