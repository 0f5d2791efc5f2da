/*
 * Runs the network's inner loops: applying feature rows to an accumulator, adding a single row,
 * and summing the output. Each loop exists in plain C++ and, on x86, for SSE2 and AVX2, with
 * identical results. A set of function pointers, `active`, starts at the widest level the
 * processor supports; the public functions call through it and setSimdLevel replaces it. The
 * vector loops have no tail for leftover units, so `hidden` must be a multiple of 16.
 */
#include "eval/NetworkKernels.h"

#include "eval/Network.h"

#if defined(__x86_64__) || defined(__i386__)
#define VARDEK_X86 1
#include <immintrin.h>
#endif

namespace nnue {

namespace {

// ---- plain C++: the reference, and the path of other processors ----
// The lanes wrap modulo 2^16 and the sum modulo 2^32, as the SIMD adds do.
inline i16 wrapAdd(i16 a, i16 b) { return i16(u16(u16(a) + u16(b))); }
// Going through u16 makes overflow wrap: -32768 less 1 gives 32767.
inline i16 wrapSub(i16 a, i16 b) { return i16(u16(u16(a) - u16(b))); }
// 300 becomes 255 and -5 becomes 0.
inline i32 clipped(i16 v) { return v < 0 ? 0 : v > QA ? QA : v; }

// Each unit goes through all its rows before it is stored, so dst may be the same array as src.
// Since the lanes wrap, the order of the rows does not change the result, even if a partial sum
// leaves the 16-bit range.
void updateScalar(const i16* src, i16* dst, const i16* const* add, int addCount, const i16* const* sub, int subCount,
                  int hidden) {
    for (int i = 0; i < hidden; i++) {
        i16 v = src[i];
        for (int r = 0; r < addCount; r++) v = wrapAdd(v, add[r][i]);
        for (int r = 0; r < subCount; r++) v = wrapSub(v, sub[r][i]);
        dst[i] = v;
    }
}

void addRowScalar(i16* dst, const i16* row, int hidden) {
    for (int i = 0; i < hidden; i++) dst[i] = wrapAdd(dst[i], row[i]);
}

// A product is at most 255 * 32768 in size and fits an i32. The running sum is unsigned because
// signed overflow would be undefined. The output bias is left to the caller.
i32 outputScalar(const i16* us, const i16* them, const i16* weights, int hidden) {
    u32 sum = 0;
    for (int i = 0; i < hidden; i++) sum += u32(clipped(us[i]) * weights[i]);
    for (int i = 0; i < hidden; i++) sum += u32(clipped(them[i]) * weights[hidden + i]);
    return i32(sum);
}

#ifdef VARDEK_X86
// ---- SSE2: every x86-64 has it ----
// The rows are fixed in number per move kind (1 and 1 for a quiet move, 1 and
// 2 for a capture, 2 and 2 for castling): with the counts known at compile
// time the row pointers stay in registers and the inner loops unroll.
template <int ADD, int SUB>
void updateFixedSse2(const i16* src, i16* dst, const i16* const* addRows, const i16* const* subRows, int hidden) {
    // An array cannot have length 0, so the <0, 0> case keeps one unused slot.
    const i16* add[ADD > 0 ? ADD : 1];
    const i16* sub[SUB > 0 ? SUB : 1];
    for (int r = 0; r < ADD; r++) add[r] = addRows[r];
    for (int r = 0; r < SUB; r++) sub[r] = subRows[r];
    // Eight 16-bit lanes per step; the unaligned loads and stores put no demand on the arrays'
    // addresses.
    for (int i = 0; i < hidden; i += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        for (int r = 0; r < ADD; r++)
            v = _mm_add_epi16(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(add[r] + i)));
        for (int r = 0; r < SUB; r++)
            v = _mm_sub_epi16(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(sub[r] + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
    }
}

void updateSse2(const i16* src, i16* dst, const i16* const* add, int addCount, const i16* const* sub, int subCount,
                int hidden) {
    // Packs both counts into one number, which is unique as long as subCount does not exceed
    // MAX_ROWS_PER_UPDATE. With a limit of 2, a capture (1 added, 2 removed) would give 1 * 3 + 2
    // = 5.
    switch (addCount * (MAX_ROWS_PER_UPDATE + 1) + subCount) {
    // No rows at all: a plain copy of src to dst.
    case 0: return updateFixedSse2<0, 0>(src, dst, add, sub, hidden);
    case 1 * (MAX_ROWS_PER_UPDATE + 1) + 1: return updateFixedSse2<1, 1>(src, dst, add, sub, hidden);
    case 1 * (MAX_ROWS_PER_UPDATE + 1) + 2: return updateFixedSse2<1, 2>(src, dst, add, sub, hidden);
    case 2 * (MAX_ROWS_PER_UPDATE + 1) + 2: return updateFixedSse2<2, 2>(src, dst, add, sub, hidden);
    // Other mixes, such as one row added and none removed, take the scalar loop, which gives the
    // same values.
    default: return updateScalar(src, dst, add, addCount, sub, subCount, hidden);
    }
}

void addRowSse2(i16* dst, const i16* row, int hidden) {
    for (int i = 0; i < hidden; i += 8) {
        __m128i* d = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(d, _mm_add_epi16(_mm_loadu_si128(d), _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i))));
    }
}

// Continues the four partial sums it is given and returns them, so the second accumulator can
// carry on from the first.
__m128i halfSumSse2(__m128i sum, const i16* acc, const i16* weights, int hidden) {
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(QA);
    for (int i = 0; i < hidden; i += 8) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + i));
        a = _mm_min_epi16(_mm_max_epi16(a, zero), top);
        // madd multiplies signed 16-bit lanes and adds neighbouring products into 32 bits. After
        // the clamp a pair is at most 2 * 255 * 32768 = 16711680 in size, so it cannot overflow.
        sum = _mm_add_epi32(sum, _mm_madd_epi16(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + i))));
    }
    return sum;
}

i32 outputSse2(const i16* us, const i16* them, const i16* weights, int hidden) {
    __m128i sum = halfSumSse2(_mm_setzero_si128(), us, weights, hidden);
    sum = halfSumSse2(sum, them, weights + hidden, hidden);
    // Folds four lanes into one: 1, 2, 3, 4 plus its swapped halves gives 4, 6, 4, 6, and adding
    // swapped neighbours leaves 10 in the lowest lane.
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(sum);
}

// ---- AVX2: chosen at start when the processor has it ----
template <int ADD, int SUB>
__attribute__((target("avx2"))) void updateFixedAvx2(const i16* src, i16* dst, const i16* const* addRows,
                                                     const i16* const* subRows, int hidden) {
    const i16* add[ADD > 0 ? ADD : 1];
    const i16* sub[SUB > 0 ? SUB : 1];
    for (int r = 0; r < ADD; r++) add[r] = addRows[r];
    for (int r = 0; r < SUB; r++) sub[r] = subRows[r];
    // Sixteen lanes per step, which is why the hidden size goes in steps of 16.
    for (int i = 0; i < hidden; i += 16) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        for (int r = 0; r < ADD; r++)
            v = _mm256_add_epi16(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(add[r] + i)));
        for (int r = 0; r < SUB; r++)
            v = _mm256_sub_epi16(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sub[r] + i)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), v);
    }
}

// The target attribute allows AVX2 instructions in this function without building the whole file
// for AVX2. It may therefore run only where simdSupported(SimdLevel::AVX2) holds.
__attribute__((target("avx2"))) void updateAvx2(const i16* src, i16* dst, const i16* const* add, int addCount,
                                                const i16* const* sub, int subCount, int hidden) {
    switch (addCount * (MAX_ROWS_PER_UPDATE + 1) + subCount) {
    case 0: return updateFixedAvx2<0, 0>(src, dst, add, sub, hidden);
    case 1 * (MAX_ROWS_PER_UPDATE + 1) + 1: return updateFixedAvx2<1, 1>(src, dst, add, sub, hidden);
    case 1 * (MAX_ROWS_PER_UPDATE + 1) + 2: return updateFixedAvx2<1, 2>(src, dst, add, sub, hidden);
    case 2 * (MAX_ROWS_PER_UPDATE + 1) + 2: return updateFixedAvx2<2, 2>(src, dst, add, sub, hidden);
    default: return updateScalar(src, dst, add, addCount, sub, subCount, hidden);
    }
}

__attribute__((target("avx2"))) void addRowAvx2(i16* dst, const i16* row, int hidden) {
    for (int i = 0; i < hidden; i += 16) {
        __m256i* d = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(
            d, _mm256_add_epi16(_mm256_loadu_si256(d), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i))));
    }
}

// Keeps eight partial sums where SSE2 keeps four. The grouping differs, but the total modulo 2^32
// does not.
__attribute__((target("avx2"))) __m256i halfSumAvx2(__m256i sum, const i16* acc, const i16* weights, int hidden) {
    const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi16(QA);
    for (int i = 0; i < hidden; i += 16) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + i));
        a = _mm256_min_epi16(_mm256_max_epi16(a, zero), top);
        sum = _mm256_add_epi32(sum,
                               _mm256_madd_epi16(a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + i))));
    }
    return sum;
}

__attribute__((target("avx2"))) i32 outputAvx2(const i16* us, const i16* them, const i16* weights, int hidden) {
    __m256i wide = halfSumAvx2(_mm256_setzero_si256(), us, weights, hidden);
    wide = halfSumAvx2(wide, them, weights + hidden, hidden);
    // Adds the upper 128 bits to the lower, after which the four lanes fold as in outputSse2.
    __m128i sum = _mm_add_epi32(_mm256_castsi256_si128(wide), _mm256_extracti128_si256(wide, 1));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(sum);
}
#endif

// One level's functions travel together with its name, so a switch cannot mix levels. The scalar
// signatures set the types that the vector versions must match.
struct Kernels {
    SimdLevel level;
    decltype(&updateScalar) update;
    decltype(&addRowScalar) addRow;
    decltype(&outputScalar) output;
};

// Does not ask the processor; the callers do that first. The fallback reports SCALAR rather than
// the level requested, so simdLevel() names what really runs.
Kernels kernelsFor([[maybe_unused]] SimdLevel level) {
#ifdef VARDEK_X86
    if (level == SimdLevel::AVX2) return {level, updateAvx2, addRowAvx2, outputAvx2};
    if (level == SimdLevel::SSE2) return {level, updateSse2, addRowSse2, outputSse2};
#endif
    return {SimdLevel::SCALAR, updateScalar, addRowScalar, outputScalar};
}

SimdLevel widestLevel() {
#ifdef VARDEK_X86
    if (simdSupported(SimdLevel::AVX2)) return SimdLevel::AVX2;
    return SimdLevel::SSE2;
#else
    return SimdLevel::SCALAR;
#endif
}

// Filled during static initialization, so static initializers in other source files must not count
// on it being ready.
Kernels active = kernelsFor(widestLevel());

}  // namespace

bool simdSupported(SimdLevel level) {
    switch (level) {
    case SimdLevel::SCALAR: return true;
#ifdef VARDEK_X86
    case SimdLevel::SSE2: return true;
    case SimdLevel::AVX2:
        // May run before the library's own start-up code has looked at the processor.
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
#else
    default: return false;
#endif
    }
    return false;
}

SimdLevel simdLevel() { return active.level; }

// An unsupported level leaves the current choice in place. The swap is a plain assignment without
// a lock, so it belongs where no other thread is using the kernels.
bool setSimdLevel(SimdLevel level) {
    if (!simdSupported(level)) return false;
    active = kernelsFor(level);
    return true;
}

const char* simdLevelName(SimdLevel level) {
    switch (level) {
    case SimdLevel::SCALAR: return "scalar";
    case SimdLevel::SSE2: return "sse2";
    case SimdLevel::AVX2: return "avx2";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

void updateAccumulator(const i16* src, i16* dst, const i16* const* add, int addCount, const i16* const* sub,
                       int subCount, int hidden) {
    active.update(src, dst, add, addCount, sub, subCount, hidden);
}

void addRow(i16* dst, const i16* row, int hidden) { active.addRow(dst, row, hidden); }

// The raw sum, which outputToCentipawns turns into a score: 16320 with bias 0 is 16320 * 400 /
// (255 * 64) = 400 centipawns.
i32 outputSum(const i16* us, const i16* them, const i16* weights, int hidden) {
    return active.output(us, them, weights, hidden);
}

}  // namespace nnue
