#include "eval/TuneValues.h"

#include <cmath>
#include <cstring>

std::optional<i32> tuneValueOf(float value) {
    if (std::isnan(value)) return std::nullopt;
    // Clamped before the conversion: a float beyond the int range has no defined conversion.
    const float limited = value > float(TUNE_VALUE_LIMIT)    ? float(TUNE_VALUE_LIMIT)
                          : value < -float(TUNE_VALUE_LIMIT) ? -float(TUNE_VALUE_LIMIT)
                                                             : value;
    return i32(limited);
}

bool setEvalTuneValue(EvalWeights& weights, const char* name, i32 value) {
    // Names held in place and weights by index: no pointer in the table, so
    // it is plain read-only data, the same for every engine's weights.
    struct Named {
        char name[16];
        WeightIndex weight;
    };
    static constexpr Named named[] = {
        {"doubledpawn", W_DOUBLED_PAWN},
        {"isolatedpawn", W_ISOLATED_PAWN},
        {"backwardpawn", W_BACKWARD_PAWN},
        {"rookopenfile", W_ROOK_OPEN_FILE},
    };
    for (const Named& n : named) {
        if (std::strcmp(name, n.name) == 0) {
            weights[n.weight][MG] = value;
            weights[n.weight][EG] = value;
            return true;
        }
    }
    return false;
}
