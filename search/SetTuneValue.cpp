#include "search/SetTuneValue.h"

#include <cstring>

#include "eval/TuneValues.h"
#include "search/SearchParameters.h"

void setTuneValue(const char* name, float value) {
    if (!name) return;
    const std::optional<i32> v = tuneValueOf(value);
    if (!v) return;
    // Only the shallow margins have names; the deeper ones stay as the search set them.
    static const char* const futilityNames[] = {"futility1", "futility2", "futility3"};
    for (int plies = 1; plies <= 3; plies++) {
        if (std::strcmp(name, futilityNames[plies - 1]) == 0) {
            SearchParameters::FUTILITY_MARGIN[plies] = *v;
            return;
        }
    }
    setEvalTuneValue(name, *v);
}
