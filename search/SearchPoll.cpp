// The per-node poll that decides whether to stop.
#include "search/HelperWorkers.h"
#include "search/SearchHelpers.h"

int Search::checkSearchTime() {
    if (stopSearch != STOP_NONE) return 0;
    if (mainWorker) {
        // A helper answers to its main worker only.
        if (!mainWorker->helpersStop.load(std::memory_order_relaxed)) return 1;
        stopSearch = STOP_ABORT;
        return 0;
    }
    bool due = false;
    const int polls = pollInterval < clockPollInterval ? pollInterval : clockPollInterval;
    const int interval = polls > 0 ? polls : 1;
    if (++pollCounter >= interval) {
        pollCounter -= interval;
        due = true;
    }
    // Analysis and pondering end on the interface's word only.
    if (!ponderSearch && limits.mode != SearchMode::INFINITE) {
        // Node budgets are exact, so they are tested at every node.
        const i64 searched = i64(totalNodes());
        if ((limits.mode == SearchMode::NODES && limits.nodes <= searched) ||
            (limits.capNodes > 0 && limits.capNodes <= searched)) {
            stopSearch = STOP_PLAY;
            return 0;
        }
        // A helper completed the depth asked for: its line is the answer.
        if (helpersLineUsable && depthGoal != NO_DEPTH_GOAL &&
            deepestHelperIteration.load(std::memory_order_relaxed) >= depthGoal) {
            stopSearch = STOP_PLAY;
            return 0;
        }
        const bool timed = limits.mode == SearchMode::MOVETIME || limits.mode == SearchMode::CLOCK || limits.capMoveTime >= 0;
        if (timed && due && microsecondsSince(startTime) >= double(timeLimit)) {
            stopSearch = STOP_PLAY;
            return 0;
        }
    }
    if (due) {
        events->onSearchPoll();
        return stopSearch == STOP_NONE ? 1 : 0;
    }
    return 1;
}
