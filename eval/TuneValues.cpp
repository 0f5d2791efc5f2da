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

bool setEvalTuneValue(const char* name, i32 value) {
    struct Pair {
        const char* name;
        i32* weights;
    };
    static const Pair pairs[] = {
        {"doubledpawn", EVAL_DOUBLED_PAWN},
        {"isolatedpawn", EVAL_ISOLATED_PAWN},
        {"backwardpawn", EVAL_BACKWARD_PAWN},
        {"rookopenfile", EVAL_ROOK_OPEN_FILE},
    };
    for (const Pair& p : pairs) {
        if (std::strcmp(name, p.name) == 0) {
            p.weights[0] = value;
            p.weights[1] = value;
            return true;
        }
    }
    return false;
}
