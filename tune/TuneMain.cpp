// Fits the evaluation's weights to self-play positions and writes them as
// source.
//
//   vardek-tune [--epochs N] [--rate R] [--search-weight L] [--seed S]
//               [--groups name,name...] [--out eval/EvalWeightValues.cpp] [--wdl] <data files...>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tune/Tuner.h"

// Parses the options, loads every data file into one set, then either fits the win/draw/loss model
// or tunes the weights. Returns 2 when no data file is named, 1 when a file cannot be read or
// written, 0 otherwise.
int main(int argc, char** argv) {
    TunerOptions options;
    std::string out;
    bool wdl = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        // Keeps argv[++i] within the array when an option is the last argument.
        const bool hasValue = i + 1 < argc;
        if (a == "--epochs" && hasValue) options.epochs = std::atoi(argv[++i]);
        else if (a == "--rate" && hasValue) options.rate = std::atof(argv[++i]);
        else if (a == "--search-weight" && hasValue) options.searchWeight = std::atof(argv[++i]);
        else if (a == "--seed" && hasValue) options.seed = unsigned(std::atoi(argv[++i]));
        else if (a == "--out" && hasValue) out = argv[++i];
        else if (a == "--wdl") wdl = true;
        else if (a == "--groups" && hasValue) {
            std::string list = argv[++i];
            for (size_t at = 0; at <= list.size();) {
                // Without a further comma, find gives npos, which min turns into the list's size;
                // `at` then becomes size + 1 and the loop ends. Empty names are dropped: "a,,b"
                // yields "a" and "b".
                const size_t comma = std::min(list.find(',', at), list.size());
                if (comma > at) options.groups.push_back(list.substr(at, comma - at));
                at = comma + 1;
            }
        }
        else files.push_back(a);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: %s [--epochs N] [--rate R] [--search-weight L] [--seed S] [--out file] [--wdl] "
                             "<data files...>\n", argv[0]);
        return 2;
    }
    TuningSet set;
    for (const std::string& f : files) {
        if (!set.load(f)) {
            std::fprintf(stderr, "cannot read %s\n", f.c_str());
            return 1;
        }
    }
    std::printf("%zu positions read, %ld lines skipped\n", set.positions.size(), set.skipped);

    // This mode returns before any weight is touched, so --out has no effect with it. The fit is
    // handed only the training share of the split, and --epochs sets its length too.
    if (wdl) {
        std::vector<std::uint32_t> train, validation;
        splitPositions(set, options.validationShare, options.seed, train, validation);
        const WdlFit fit = fitWinDrawLoss(set, train, options.epochs);
        std::printf("wdl model: a = %.2f + %.2f * m, b = %.2f + %.2f * m (m: material / 78), log loss %.5f\n", fit.a0,
                    fit.a1, fit.b0, fit.b1, fit.logLoss);
        return 0;
    }

    // Tuning starts from the weights held by the set and changes this copy in place. Doubles keep
    // the fractions of small steps, which whole numbers would lose.
    double w[WEIGHT_COUNT][2];
    for (int x = 0; x < WEIGHT_COUNT; x++)
        for (int s : {MG, EG}) w[x][s] = set.weights[x][s];
    const TunerReport r = tuneWeights(set, w, options, stdout);
    std::printf("K %.6f; training loss %.6f -> %.6f; held-out loss %.6f -> %.6f\n", r.scale, r.trainBefore,
                r.trainAfter, r.validationBefore, r.validationAfter);
    if (!out.empty()) {
        EvalWeights rounded;
        // Rounded to the nearest whole number, halves away from zero: 12.5 becomes 13 and -12.5
        // becomes -13.
        for (int x = 0; x < WEIGHT_COUNT; x++)
            for (int s : {MG, EG}) rounded[x][s] = i32(std::lround(w[x][s]));
        std::ofstream f(out);
        f << weightSource(rounded);
        // Catches a failed open as well, since writing to such a stream leaves it in the failed
        // state.
        if (!f) {
            std::fprintf(stderr, "cannot write %s\n", out.c_str());
            return 1;
        }
        std::printf("weights written to %s\n", out.c_str());
    }
    return 0;
}
