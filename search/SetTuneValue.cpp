#include "search/SetTuneValue.h"

#include <cstring>
#include <iterator>

#include "eval/TuneValues.h"

void setTuneValue(TunedValues& values, const char* name, float value) {
    if (!name) return;
    const std::optional<i32> v = tuneValueOf(value);
    if (!v) return;
    SearchMargins& m = values.margins;
    // Only the shallow futility margins have names, entry n for "futility<n>";
    // the deeper ones stay as the search set them.
    static const char* const futilityNames[] = {"futility1", "futility2", "futility3"};
    for (std::size_t i = 0; i < std::size(futilityNames); i++) {
        if (std::strcmp(name, futilityNames[i]) == 0) {
            m.futility[i + 1] = *v;
            return;
        }
    }
    if (std::strcmp(name, "rfpmargin") == 0) {
        m.reverseFutilityPerPly = *v;
    } else if (std::strcmp(name, "nullevalstep") == 0) {
        // The search divides by it.
        m.nullMoveEvalStep = *v < 1 ? 1 : *v;
    } else if (std::strcmp(name, "deltamargin") == 0) {
        m.delta = *v;
    } else {
        setEvalTuneValue(values.weights, name, *v);
    }
}
