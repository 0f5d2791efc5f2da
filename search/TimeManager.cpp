#include "search/TimeManager.h"

#include "search/SearchParameters.h"

namespace {

// Three quarters of each increment, in microseconds per millisecond. Spending
// it all lets a long game's clock settle near twice the increment, where one
// scheduling delay the size of the increment loses on time; a quarter kept
// back settles it near seven and a half increments.
constexpr float INCREMENT_SPENT_US_PER_MS = 750.0f;
// No new iteration is begun after this share of the optimum: it would
// rarely finish in time. The share is scaled by how settled the search is.
constexpr double NEW_ITERATION_SHARE = 0.6;
// An unsettled search may run an iteration on to this many optimums.
constexpr double HARD_LIMIT_OPTIMUMS = 3.0;
// An unsettled search stretches a move to at most this share of the clock,
// or to the optimum where that is more (the last move before a control).
constexpr double HARD_LIMIT_CLOCK_SHARE = 0.2;
// Best move stability: a move just changed scales the share by the first
// figure; each iteration that keeps it takes a step off, down to the floor.
constexpr double UNSTABLE_SCALE = 1.6;
constexpr double STABLE_STEP = 0.1;
constexpr int STABLE_ITERATIONS_MAX = 8;
// A falling score: each centipawn lost since the last iteration adds this
// much, up to the cap.
constexpr double SCORE_DROP_SCALE_PER_CP = 0.01;
constexpr int SCORE_DROP_MAX_CP = 60;
// The largest limit a u32 of microseconds holds.
constexpr u32 MAX_LIMIT_US = 0xffffffffu;

}  // namespace

float TimeManager::clockAfterOverhead(float timeLeftMs, int overheadMs) {
    if (overheadMs <= 0) return timeLeftMs;  // no reserve: the clock exactly as given
    if (overheadMs > MOVE_OVERHEAD_MAX_MS) overheadMs = MOVE_OVERHEAD_MAX_MS;
    const float left = timeLeftMs - float(overheadMs);
    return left > 0.0f ? left : 0.0f;
}

u32 TimeManager::clockTimeBudget(float timeLeftMs, int incrementMs, int movesToGo, u32 searchCount) {
    float budget;
    if (movesToGo <= 0) {
        if (incrementMs > 0)
            budget = timeLeftMs * 33.333336f + float(incrementMs) * INCREMENT_SPENT_US_PER_MS;
        else
            budget = timeLeftMs * 25.0f;
    } else if (movesToGo == 1) {
        budget = timeLeftMs * 500.0f;
    } else {
        budget = timeLeftMs * 1000.0f / float(movesToGo);
    }
    // The first searches of a game get more: the opening decides the plan.
    if (searchCount < 10) budget *= 2.0f - 0.1f * float(searchCount);
    // Never spend more than half of what is left: with a short clock the formula
    // above can ask for the whole clock or more, and the game is lost on time.
    float cap = timeLeftMs * 500.0f;
    if (budget > cap) budget = cap;
    if (!(budget > 0.0f) || !(timeLeftMs > 0.0f)) return 0;  // also catches NaN from a broken clock
    if (budget >= float(MAX_LIMIT_US)) return MAX_LIMIT_US;
    return u32(budget);
}

SearchBudget TimeManager::plan(const SearchLimits& limits, int side, int overheadMs, u32 searchCount) {
    SearchBudget budget{MAX_PLY - 1, NO_TIME_LIMIT, NO_BUDGET_POLLS};
    switch (limits.mode) {
    case SearchMode::DEPTH:
        budget.iterations = limits.depth;
        break;
    case SearchMode::CLOCK:
        budget.hardLimitUs =
            start(limits.timeLeft[side], limits.increment[side], limits.movesToGo, overheadMs, searchCount);
        break;
    case SearchMode::MOVETIME:
        budget.hardLimitUs = u32(limits.moveTime > 0 ? limits.moveTime : 0);
        break;
    default:
        break;
    }
    // A clock's budget is its optimum, not its hard limit.
    const bool clock = limits.mode == SearchMode::CLOCK;
    if (clock || limits.mode == SearchMode::MOVETIME || limits.capMoveTime >= 0)
        budget.pollInterval = pollIntervalFor(clock && optimum < budget.hardLimitUs ? optimum : budget.hardLimitUs);
    // Caps bound every mode but analysis, which only the interface ends.
    if (!limits.endsOnInterfaceOnly()) {
        if (limits.capDepth > 0 && limits.capDepth < budget.iterations) budget.iterations = limits.capDepth;
        if (limits.capMoveTime >= 0 && u32(limits.capMoveTime) < budget.hardLimitUs)
            budget.hardLimitUs = u32(limits.capMoveTime);
        capHardLimit(budget.hardLimitUs);
    }
    // The per-ply tables and the table's depth field hold 127 plies.
    if (budget.iterations > MAX_PLY - 1) budget.iterations = MAX_PLY - 1;
    if (budget.iterations < 1) budget.iterations = 1;
    return budget;
}

i32 TimeManager::pollIntervalFor(u32 budgetUs) {
    const u32 nodes = budgetUs / SearchParameters::POLLS_PER_BUDGET;
    if (nodes < u32(SearchParameters::POLL_MIN_NODES)) return SearchParameters::POLL_MIN_NODES;
    return nodes > u32(NO_BUDGET_POLLS) ? NO_BUDGET_POLLS : i32(nodes);
}

u32 TimeManager::start(float timeLeftMs, int incrementMs, int movesToGo, int overheadMs, u32 searchCount) {
    const float clock = clockAfterOverhead(timeLeftMs, overheadMs);
    optimum = clockTimeBudget(clock, incrementMs, movesToGo, searchCount);
    double hard = HARD_LIMIT_OPTIMUMS * double(optimum);
    const double clockShare = HARD_LIMIT_CLOCK_SHARE * 1000.0 * double(clock);
    if (hard > clockShare) hard = clockShare;
    if (hard > double(MAX_LIMIT_US)) hard = double(MAX_LIMIT_US);  // a clock of days
    hardLimit = hard > double(optimum) ? u32(hard) : optimum;
    lastBest = ChessMove();
    lastScore = 0;
    stableIterations = 0;
    scoreDrop = 0;
    return hardLimit;
}

void TimeManager::iterationDone(ChessMove best, int score) {
    if (!lastBest.isEmpty() && best == lastBest) {
        if (stableIterations < STABLE_ITERATIONS_MAX) stableIterations++;
    } else {
        stableIterations = 0;
    }
    scoreDrop = lastBest.isEmpty() ? 0 : lastScore - score;
    if (scoreDrop < 0) scoreDrop = 0;
    if (scoreDrop > SCORE_DROP_MAX_CP) scoreDrop = SCORE_DROP_MAX_CP;
    lastBest = best;
    lastScore = score;
}

double TimeManager::newIterationShare() const {
    const double stability = UNSTABLE_SCALE - STABLE_STEP * stableIterations;
    const double drop = 1.0 + SCORE_DROP_SCALE_PER_CP * scoreDrop;
    return NEW_ITERATION_SHARE * stability * drop;
}

bool TimeManager::iterationAllowed(double elapsedUs) const {
    return elapsedUs <= newIterationShare() * double(optimum);
}
