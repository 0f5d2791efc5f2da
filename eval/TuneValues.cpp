#include "eval/TuneValues.h"

#include <cmath>
#include <cstring>

i32 FUTILITY_MARGIN[8] = {0, 200, 500, 975, 975, 0, 0, 0};

void setTuneValue(const char* name, float value) {
    if (!name || std::isnan(value)) return;
    // Clamped before the conversion: a float beyond the int range has no defined conversion.
    float limited = value > float(TUNE_VALUE_LIMIT) ? float(TUNE_VALUE_LIMIT)
                    : value < -float(TUNE_VALUE_LIMIT) ? -float(TUNE_VALUE_LIMIT)
                                                       : value;
    i32 v = i32(limited);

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
            p.weights[0] = v;
            p.weights[1] = v;
            return;
        }
    }
    if (std::strcmp(name, "futility1") == 0) FUTILITY_MARGIN[1] = v;
    else if (std::strcmp(name, "futility2") == 0) FUTILITY_MARGIN[2] = v;
    else if (std::strcmp(name, "futility3") == 0) FUTILITY_MARGIN[3] = v;
}
