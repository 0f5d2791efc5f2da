#pragma once
// The network's inner loops, in integer arithmetic that wraps the same way on
// every path (int16 lanes of the accumulators, int32 of the output sum), so
// that the plain, SSE2 and AVX2 versions give bit-identical values. The
// widest the processor runs is chosen once, at start.
#include "board/ChessTypes.h"

namespace nnue {

enum class SimdLevel { SCALAR, SSE2, AVX2 };

// The level in use, and those this processor and build can run.
SimdLevel simdLevel();
bool simdSupported(SimdLevel level);
// For the tests and benchmarks: a level the processor supports; false when it does not.
bool setSimdLevel(SimdLevel level);
const char* simdLevelName(SimdLevel level);

// Up to this many rows are added and as many removed by one move's update.
constexpr int MAX_ROWS_PER_UPDATE = 2;

// dst = src + sum(add rows) - sum(sub rows), over `hidden` lanes.
void updateAccumulator(const i16* src, i16* dst, const i16* const* add, int addCount, const i16* const* sub,
                       int subCount, int hidden);
// dst += row (refresh from the biases, one piece at a time).
void addRow(i16* dst, const i16* row, int hidden);
// Sum over both halves of clamp(acc, 0, QA) * weight: `us` meets weights[0..hidden),
// `them` weights[hidden..2 hidden).
i32 outputSum(const i16* us, const i16* them, const i16* weights, int hidden);

}  // namespace nnue
