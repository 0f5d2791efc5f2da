#pragma once
// Networks of random weights for the tests: no trained network is needed to
// check the arithmetic, the file and the incremental updates.
#include <memory>
#include <random>

#include "eval/Network.h"

// Weights drawn uniformly from -range..range (the output bias from ten
// times that), the same for the same seed.
inline std::unique_ptr<nnue::Network> randomNetwork(int hidden, unsigned seed, int range = 64) {
    auto net = std::make_unique<nnue::Network>();
    net->resize(hidden);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> weight(-range, range);
    for (i16& w : net->featureWeights) w = i16(weight(rng));
    for (i16& w : net->featureBias) w = i16(weight(rng));
    for (i16& w : net->outputWeights) w = i16(weight(rng));
    net->outputBias = i16(weight(rng) * 10 % 32768);
    net->name = "random.vnn";
    return net;
}
