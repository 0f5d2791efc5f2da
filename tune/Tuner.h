#pragma once
// Fits the evaluation's weights to game results: the win expectation of a
// position is a sigmoid of its evaluation, with a scale fitted first, and the
// weights follow the gradient of the mean squared error (Adam, full batch,
// so a run is reproducible for its seed and data).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tune/TuningData.h"

struct TunerOptions {
    int epochs = 300;
    double rate = 1.0;            // Adam step, centipawns
    double searchWeight = 0.0;    // share of the search score's expectation in the target
    double validationShare = 0.1;
    unsigned seed = 1;
    double fixedScale = 0.0;  // the sigmoid's K when given; fitted when 0
    // Names of the weight groups to tune (a name also takes the groups it
    // prefixes, "mobility" its four); every group when empty.
    std::vector<std::string> groups;
};

struct TunerReport {
    double scale = 0;  // K of the sigmoid 1 / (1 + exp(-K * centipawns))
    double trainBefore = 0, trainAfter = 0;
    double validationBefore = 0, validationAfter = 0;
};

// Positions in the training and the validation part; blocks of consecutive
// positions (mostly whole games) go to one side or the other, drawn by the seed.
void splitPositions(const TuningSet& set, double validationShare, unsigned seed, std::vector<std::uint32_t>& train,
                    std::vector<std::uint32_t>& validation);

// The scale that fits the positions best at the weights w.
double fitSigmoidScale(const TuningSet& set, const std::vector<std::uint32_t>& positions, const double (*w)[2],
                       double searchWeight);

double meanSquaredError(const TuningSet& set, const std::vector<std::uint32_t>& positions, const double (*w)[2],
                        double scale, double searchWeight);

// Whether the tuner may move this half of a weight (the king's material and
// the endgame halves of middlegame-only weights stay).
bool weightIsFree(int weight, int stage);

// Tunes w in place, ending with the weights of the epoch that did best on the
// held-out positions; prints the losses per epoch to `log` when given.
TunerReport tuneWeights(const TuningSet& set, double (*w)[2], const TunerOptions& options, std::FILE* log);

// The source of eval/EvalWeightValues.cpp for these weights.
std::string weightSource(const EvalWeights& w);

// Win and loss per mille from a score and the material on the board:
// P(win) = sigmoid((score - a) / b), P(loss) = sigmoid((-score - a) / b),
// with a and b linear in the material.
struct WdlFit {
    double a0, a1, b0, b1;  // a = a0 + a1 * material / 78, likewise b
    double logLoss;
};
WdlFit fitWinDrawLoss(const TuningSet& set, const std::vector<std::uint32_t>& positions, int epochs);
