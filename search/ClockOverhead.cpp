// The move overhead: part of the clock that the time budget leaves alone, for
// the time the GUI and the system take to pass the move on.
#include "search/Search.h"

float Search::clockAfterOverhead(float timeLeftMs, int overheadMs) {
    if (overheadMs <= 0) return timeLeftMs;  // no reserve: the clock exactly as given
    if (overheadMs > MOVE_OVERHEAD_MAX_MS) overheadMs = MOVE_OVERHEAD_MAX_MS;
    const float left = timeLeftMs - float(overheadMs);
    return left > 0.0f ? left : 0.0f;
}
