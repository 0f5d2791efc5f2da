/*
 * Gives a network its shape: the arrays are sized from the hidden size and refilled with zeros, so
 * earlier weights are lost.
 */
#include "eval/Network.h"

namespace nnue {

void Network::resize(int hiddenSize) {
    hidden = hiddenSize;
    featureWeights.assign(std::size_t(INPUTS) * std::size_t(hiddenSize), 0);
    featureBias.assign(std::size_t(hiddenSize), 0);
    outputWeights.assign(2 * std::size_t(hiddenSize), 0);
    outputBias = 0;
}

}  // namespace nnue
