#pragma once
// The neural evaluation's weights and the arithmetic they are read with.
//
// A perspective network: each side sees the board from its own side (its
// pieces are "ours", the board flipped vertically for black) through 768
// inputs (2 owners x 6 piece types x 64 squares), which feed a hidden layer
// of `hidden` units, one accumulator per side. The two accumulators, the
// side to move's first, go through a clipped ReLU (0..QA) into one output.
//
// Quantization: accumulator weights and biases are int16 in units of 1/QA,
// output weights int16 in units of 1/QB, the output bias int16 in units of
// 1/(QA*QB). The output sum is int32; the value in centipawns is
//     (sum + outputBias) * OUTPUT_SCALE / (QA * QB)
// so that a float output of 1.0 is OUTPUT_SCALE centipawns, and the trainer's
// sigmoid(value / OUTPUT_SCALE) is the expected result.
#include <memory>
#include <string>
#include <vector>

#include "board/ChessTypes.h"

namespace nnue {

constexpr int INPUTS = 768;
constexpr int QA = 255;
constexpr int QB = 64;
constexpr int OUTPUT_SCALE = 400;
// Hidden sizes a file may have: the SIMD loops take 16 units at a time.
constexpr int HIDDEN_STEP = 16;
constexpr int MIN_HIDDEN = 16;
constexpr int MAX_HIDDEN = 1024;

constexpr bool validHidden(long long h) { return h >= MIN_HIDDEN && h <= MAX_HIDDEN && h % HIDDEN_STEP == 0; }

// Input index of a piece of `color` and `type` (PAWN..KING) on `square`, seen
// by `perspective`: its own pieces first, the board flipped for black.
inline constexpr int featureIndex(int perspective, int color, int type, int square) {
    const int owner = color == perspective ? 0 : 1;
    const int relative = perspective == WHITE ? square : square ^ 56;
    return (owner * 6 + (type - 1)) * 64 + relative;
}

struct Network {
    int hidden = 0;
    std::vector<i16> featureWeights;  // [INPUTS][hidden]
    std::vector<i16> featureBias;     // [hidden]
    std::vector<i16> outputWeights;   // [2 * hidden]: the side to move's half first
    i16 outputBias = 0;
    // The file it came from, as the options show it.
    std::string name;

    // Zeroed weights of the given shape.
    void resize(int hiddenSize);
    const i16* featureRow(int index) const { return featureWeights.data() + std::size_t(index) * std::size_t(hidden); }
};

// The value in centipawns of an output sum (bias not included).
inline int outputToCentipawns(i32 sum, i16 bias) {
    return int((i64(sum) + bias) * OUTPUT_SCALE / (QA * QB));
}

}  // namespace nnue
