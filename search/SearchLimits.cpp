// Search modes and the per-node poll that decides whether to stop.
#include "common/Console.h"
#include "search/SearchHelpers.h"

// Holds the limits of a search and tests them at each poll, which returns 1 to go on and 0 once
// stopSearch holds a reason to end.
unsigned long long countNodes = 0;
const int drawValue[2] = {0, 0};

void Search::setEngineSearchMode(int mode, int value, int) {
    switch (mode) {
    case SEARCH_DEPTH:
        searchMode = SEARCH_DEPTH;
        fixedDepth = value;
        break;
    case SEARCH_NODES:
        searchMode = SEARCH_NODES;
        nodeLimit = i64(value);
        break;
    case SEARCH_MOVETIME:
        searchMode = SEARCH_MOVETIME;
        moveTime = value;
        break;
    case SEARCH_CLOCK:
    case SEARCH_INFINITE:
        // These two modes take no value, so the argument is ignored.
        searchMode = mode;
        break;
    default:
        break;
    }
}

void Search::clearSearchCaps() {
    capDepth = 0;
    capNodes = 0;
    // Off is -1 here, since the poll takes a cap of 0 as a time limit already reached.
    capMoveTime = -1;
    mateMoves = 0;
    searchMoveCount = 0;
}

int Search::checkSearchTime() {
    if (stopSearch != STOP_NONE) return 0;
    bool due = false;
    const int polls = pollInterval < clockPollInterval ? pollInterval : clockPollInterval;
    // At least 1: with 0 the subtraction below would never bring the counter down.
    const int interval = polls > 0 ? polls : 1;
    if (++pollCounter >= interval) {
        pollCounter -= interval;
        due = true;
    }
    // Analysis and pondering end on the interface's word only.
    if (!ponderSearch && searchMode != SEARCH_INFINITE) {
        // Node budgets are exact, so they are tested at every node.
        if ((searchMode == SEARCH_NODES && nodeLimit <= i64(countNodes)) ||
            (capNodes > 0 && capNodes <= i64(countNodes))) {
            stopSearch = STOP_PLAY;
            return 0;
        }
        const bool timed = searchMode == SEARCH_MOVETIME || searchMode == SEARCH_CLOCK || capMoveTime >= 0;
        // The clock is read only on due polls, so with an interval of 100 the limit may be noticed
        // 99 polls late.
        if (timed && due && microsecondsSince(startTime) >= double(timeLimit)) {
            stopSearch = STOP_PLAY;
            return 0;
        }
    }
    // Reached while pondering too; the command may set stopSearch, so it is read again.
    if (due && getInput()) {
        events->onParseInputCommand();
        return stopSearch == STOP_NONE ? 1 : 0;
    }
    return 1;
}
