// The tuner: its reading of positions agrees with the evaluation, it finds
// known weights again on data made from them, and it writes the weights back
// as the very source they came from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "eval/EvalTrace.h"
#include "eval/Evaluate.h"
#include "tests/support/BoardSupport.h"
#include "tune/TrainingRecord.h"
#include "tune/Tuner.h"

namespace {

// Two levels above the test data lies the directory that holds eval/, from which the last test
// reads the weights' source.
const std::string kSourceDir = std::string(VARDEK_TEST_DATA) + "/../..";

// Turns a scaled score into an expected result between 0 and 1; a score of 0 gives 0.5.
double sigmoid(double x) { return 1.0 / (1.0 + std::exp(-x)); }

// The caller's array must have WEIGHT_COUNT rows. The model and the tuner take weights as doubles,
// so each test works on a copy and leaves the defaults alone.
void copyWeights(double (*to)[2]) {
    for (int x = 0; x < WEIGHT_COUNT; x++)
        for (int s : {MG, EG}) to[x][s] = defaultEvalWeights[x][s];
}

TEST(TuningData, PositionsReadAsTheEvaluationScoresThem) {
    TuningSet set;
    ASSERT_TRUE(set.load(std::string(VARDEK_TEST_DATA) + "/tuning-sample.txt"));
    // The sample ends with a line that is no position and a drawn ending.
    EXPECT_EQ(set.skipped, 2);
    ASSERT_EQ(set.positions.size(), 60u);

    double w[WEIGHT_COUNT][2];
    copyWeights(w);
    std::ifstream in(std::string(VARDEK_TEST_DATA) + "/tuning-sample.txt");
    auto node = newNode();
    std::string line;
    // Positions and file lines are walked in step. This works because the two skipped lines stand
    // at the end of the sample, so the n-th position comes from the n-th line.
    for (const TuningPosition& p : set.positions) {
        ASSERT_TRUE(std::getline(in, line));
        ASSERT_TRUE(setupFromFen(*node, line.substr(0, line.find('|')).c_str()));
        EvalTrace trace;
        // The trace is taken at the weights the set was read with, and w holds the same defaults,
        // so the two totals are comparable.
        traceEvaluation(*node, set.weights, trace);
        // Integer division in the blend and the scale: within one unit.
        EXPECT_NEAR(modelEvaluation(set, p, w), trace.white, 1.0) << line;
        EXPECT_TRUE(p.result == 0.0f || p.result == 0.5f || p.result == 1.0f) << line;
        EXPECT_GT(p.material, 0);
    }
}

// The generator's binary records read as its text lines: the sample written
// as records gives the same positions, scores and results.
TEST(TuningData, BinaryRecordsReadAsTheirTextLines) {
    const std::string sample = std::string(VARDEK_TEST_DATA) + "/tuning-sample.txt";
    const std::string path = (std::filesystem::path(testing::TempDir()) / "vardek-tuning-sample.bin").string();
    {
        std::ifstream in(sample);
        std::ofstream out(path, std::ios::binary);
        auto node = newNode();
        std::string line;
        while (std::getline(in, line)) {
            const size_t bar = line.find('|');
            // Lines that cannot be set up are left out here, but the drawn ending is still written
            // as a record. The equal sizes asserted below therefore also show that the binary
            // reader drops it as the text reader does.
            if (bar == std::string::npos || !setupFromFen(*node, line.substr(0, bar).c_str())) continue;
            const size_t bar2 = line.find('|', bar + 1);
            const double result = std::strtod(line.c_str() + bar + 1, nullptr);
            TrainingRecord r;
            // The text gives the result as 0, 0.5 or 1 after the first bar and the score after the
            // second. Doubling makes the result a whole number, so 0.5 is stored as 1. The ply is
            // 0 because nothing below compares it.
            ASSERT_TRUE(encodeTrainingRecord(*node, std::atoi(line.c_str() + bar2 + 1), int(result * 2), 0, r));
            out.write(reinterpret_cast<const char*>(r.bytes), TRAINING_RECORD_BYTES);
        }
    }
    TuningSet text, binary;
    ASSERT_TRUE(text.load(sample));
    ASSERT_TRUE(binary.load(path));
    std::filesystem::remove(path);
    ASSERT_EQ(binary.positions.size(), text.positions.size());
    for (size_t i = 0; i < text.positions.size(); i++) {
        const TuningPosition &a = text.positions[i], &b = binary.positions[i];
        EXPECT_EQ(b.result, a.result) << i;
        EXPECT_EQ(b.searchScore, a.searchScore) << i;
        EXPECT_EQ(b.material, a.material) << i;
        EXPECT_EQ(b.mid, a.mid) << i;
        EXPECT_EQ(b.end, a.end) << i;
    }
}

// A set read at weights of its own takes its sums with them: its model and
// that of a set read at the defaults agree at any weights.
TEST(TuningData, PositionsReadAtItsOwnWeights) {
    EvalWeights other = defaultEvalWeights;
    other[W_TEMPO][MG] += 40;
    other[W_DOUBLED_PAWN][EG] += 30;
    other[W_MOBILITY_KNIGHT + 4][MG] -= 20;
    other[W_ROOK_OPEN_FILE][EG] += 25;
    TuningSet set(other), plain;
    for (TuningSet* s : {&set, &plain}) ASSERT_TRUE(s->load(std::string(VARDEK_TEST_DATA) + "/tuning-sample.txt"));
    ASSERT_EQ(set.positions.size(), plain.positions.size());

    double atDefaults[WEIGHT_COUNT][2], atOther[WEIGHT_COUNT][2];
    copyWeights(atDefaults);
    for (int x = 0; x < WEIGHT_COUNT; x++)
        for (int s : {MG, EG}) atOther[x][s] = other[x][s];
    int moved = 0;
    for (std::size_t i = 0; i < set.positions.size(); i++) {
        const TuningPosition &p = set.positions[i], &q = plain.positions[i];
        // Each set is tested at its own reading weights and at the other's, so the sums and the
        // weights they were taken at must match in both directions. The small tolerance leaves
        // room for float rounding.
        EXPECT_NEAR(modelEvaluation(set, p, atDefaults), modelEvaluation(plain, q, atDefaults), 0.01) << i;
        EXPECT_NEAR(modelEvaluation(set, p, atOther), modelEvaluation(plain, q, atOther), 0.01) << i;
        // Guards against an empty success: if no sums differed, the changed weights would never
        // have reached the positions and the agreement above would prove nothing.
        if (p.mid != q.mid || p.end != q.end) moved++;
    }
    EXPECT_GT(moved, 0);
}

// Positions built from known weights: five weights moved away from the
// current ones, results at the sigmoid's exact expectation.
struct Synthetic {
    // The same scale makes the results and is fixed in the options, so the weights are all that is
    // left to find.
    static constexpr double k = 0.008;
    static constexpr int count = 5;
    const int tuned[count] = {W_DOUBLED_PAWN, W_TEMPO, pieceSquareIndex(KNIGHT, 28), W_MOBILITY_ROOK + 7,
                              W_KING_ATTACK + 6};
    double base[WEIGHT_COUNT][2];
    double truth[WEIGHT_COUNT][2];
    TuningSet set;

    Synthetic() {
        copyWeights(base);
        copyWeights(truth);
        truth[W_DOUBLED_PAWN][MG] += 30;
        truth[W_DOUBLED_PAWN][EG] -= 15;
        truth[W_TEMPO][EG] += 20;
        truth[pieceSquareIndex(KNIGHT, 28)][MG] -= 25;
        truth[W_MOBILITY_ROOK + 7][EG] += 40;
        truth[W_KING_ATTACK + 6][MG] += 35;
        // The fixed seed gives the same positions on every run.
        std::mt19937 rng(99);
        for (int i = 0; i < 3000; i++) {
            TuningPosition p{};
            // Entries of all positions share one array. A position owns the slice that starts at
            // first and runs for count entries, so first is taken before its entries are pushed
            // and count after.
            p.first = std::uint32_t(set.entries.size());
            p.phase = int(rng() % (maxGamePhase + 1));
            p.scale = FULL_SCALE;
            p.mid = float(int(rng() % 400) - 200);
            p.end = float(int(rng() % 400) - 200);
            for (int w : tuned) {
                // The cast to int comes before the subtraction, which would wrap around in
                // unsigned arithmetic. Uses run from -2 to 2; for the king attack weight the
                // factor makes them fractional and flips the sign, so 2 becomes -1.5.
                const float uses = float(int(rng() % 5) - 2) * (w == W_KING_ATTACK + 6 ? -0.75f : 1.0f);
                if (uses != 0.0f) set.entries.push_back({std::uint16_t(w), uses});
            }
            p.count = std::uint32_t(set.entries.size()) - p.first;
            set.positions.push_back(p);
            // The result is computed last, since the model needs the position's slice of entries
            // complete. It uses truth, while the tuner starts from base.
            set.positions.back().result = float(sigmoid(k * modelEvaluation(set, set.positions.back(), truth)));
        }
    }
    static TunerOptions options() {
        TunerOptions o;
        o.epochs = 800;
        o.rate = 1.0;
        o.fixedScale = k;
        return o;
    }
};

// The tuner, started from the current weights, must find the known ones, and
// do so identically twice.
TEST(Tuner, RecoversKnownWeightsFromSyntheticData) {
    Synthetic data;
    double w[WEIGHT_COUNT][2], again[WEIGHT_COUNT][2];
    copyWeights(w);
    copyWeights(again);
    const TunerReport r = tuneWeights(data.set, w, Synthetic::options(), nullptr);
    EXPECT_GT(r.trainBefore, 100 * r.trainAfter);
    for (int x : data.tuned)
        for (int s : {MG, EG}) {
            // A weight that is not free must come back exactly as it went in; a free one must land
            // within one unit of the truth, including stages the truth never moved.
            if (!weightIsFree(x, s)) {
                EXPECT_EQ(w[x][s], data.base[x][s]) << x;
                continue;
            }
            EXPECT_NEAR(w[x][s], data.truth[x][s], 1.0) << "weight " << x << " stage " << s;
        }
    // The second run starts from a fresh copy of the defaults, and the comparison is exact, with
    // no tolerance for doubles.
    tuneWeights(data.set, again, Synthetic::options(), nullptr);
    for (int x = 0; x < WEIGHT_COUNT; x++)
        for (int s : {MG, EG}) ASSERT_EQ(w[x][s], again[x][s]) << x;
}

// Only the named groups move; "mobility" names all four of its groups.
TEST(Tuner, TunesOnlyTheGroupsNamed) {
    Synthetic data;
    double w[WEIGHT_COUNT][2];
    copyWeights(w);
    TunerOptions options = Synthetic::options();
    options.groups = {"tempo", "mobility"};
    tuneWeights(data.set, w, options, nullptr);
    // The tolerance is wider than in the full recovery: the results still carry the effect of
    // three shifted weights that are held fixed here, and the free ones absorb part of it.
    EXPECT_NEAR(w[W_TEMPO][EG], data.truth[W_TEMPO][EG], 3.0);
    EXPECT_NEAR(w[W_MOBILITY_ROOK + 7][EG], data.truth[W_MOBILITY_ROOK + 7][EG], 3.0);
    // The cast gives the list one element type, as the other two entries are already int.
    for (int x : {int(W_DOUBLED_PAWN), pieceSquareIndex(KNIGHT, 28), W_KING_ATTACK + 6})
        for (int s : {MG, EG}) EXPECT_EQ(w[x][s], data.base[x][s]) << x;
}

TEST(Tuner, ScaleFitFindsTheGeneratingScale) {
    TuningSet set;
    std::mt19937 rng(5);
    double w[WEIGHT_COUNT][2];
    copyWeights(w);
    for (int i = 0; i < 2000; i++) {
        TuningPosition p{};
        p.phase = maxGamePhase;
        p.scale = FULL_SCALE;
        // With equal mid and end sums and no entries, the blend and the weights have no say,
        // leaving the scale as the one unknown. Scores run from -600 to 599; at 0.006 a score of
        // 600 would expect about 0.973.
        p.mid = p.end = float(int(rng() % 1200) - 600);
        p.result = float(sigmoid(0.006 * p.mid));
        set.positions.push_back(p);
    }
    // The fit takes the positions to use as a list of indices; here it names every one.
    std::vector<std::uint32_t> all(set.positions.size());
    for (std::uint32_t i = 0; i < all.size(); i++) all[i] = i;
    EXPECT_NEAR(fitSigmoidScale(set, all, w, 0.0), 0.006, 0.0001);
}

TEST(Tuner, WritesTheCommittedSourceBackUnchanged) {
    std::ifstream in(kSourceDir + "/eval/EvalWeightValues.cpp");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    // The generated text must equal the file character for character, so layout and comments count
    // as much as the numbers.
    EXPECT_EQ(weightSource(defaultEvalWeights), text.str());
}

}  // namespace
