#include "search/TimeManager.h"

namespace {

// Three quarters of each increment, in microseconds per millisecond. Spending
// it all lets a long game's clock settle near twice the increment, where one
// scheduling delay the size of the increment loses on time; a quarter kept
// back settles it near seven and a half increments.
constexpr float INCREMENT_SPENT_US_PER_MS = 750.0f;
// No new iteration is begun after this share of the budget: it would
// rarely finish in time.
constexpr double NEW_ITERATION_SHARE = 0.6;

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
    if (budget >= 4294967295.0f) return 0xffffffffu;
    return u32(budget);
}

u32 TimeManager::start(float timeLeftMs, int incrementMs, int movesToGo, int overheadMs, u32 searchCount) {
    hardLimit = clockTimeBudget(clockAfterOverhead(timeLeftMs, overheadMs), incrementMs, movesToGo, searchCount);
    return hardLimit;
}

bool TimeManager::iterationAllowed(double elapsedUs) const {
    return elapsedUs <= NEW_ITERATION_SHARE * double(hardLimit);
}
