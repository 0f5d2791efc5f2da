// The tuner: its reading of positions agrees with the evaluation, it finds
// known weights again on data made from them, and it writes the weights back
// as the very source they came from.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

#include "eval/EvalTrace.h"
#include "eval/Evaluate.h"
#include "tests/support/BoardSupport.h"
#include "tune/Tuner.h"

namespace {

const std::string kSourceDir = std::string(VARDEK_TEST_DATA) + "/../..";

double sigmoid(double x) { return 1.0 / (1.0 + std::exp(-x)); }

void copyWeights(double (*to)[2]) {
    for (int x = 0; x < WEIGHT_COUNT; x++)
        for (int s : {MG, EG}) to[x][s] = evalWeights[x][s];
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
    for (const TuningPosition& p : set.positions) {
        ASSERT_TRUE(std::getline(in, line));
        ASSERT_TRUE(setupFromFen(*node, line.substr(0, line.find('|')).c_str()));
        EvalTrace trace;
        traceEvaluation(*node, trace);
        // Integer division in the blend and the scale: within one unit.
        EXPECT_NEAR(modelEvaluation(set, p, w), trace.white, 1.0) << line;
        EXPECT_TRUE(p.result == 0.0f || p.result == 0.5f || p.result == 1.0f) << line;
        EXPECT_GT(p.material, 0);
    }
}

// Positions built from known weights: the tuner, started from the current
// weights, must find the known ones, and do so identically twice.
TEST(Tuner, RecoversKnownWeightsFromSyntheticData) {
    const int tuned[] = {W_DOUBLED_PAWN, W_TEMPO, pieceSquareIndex(KNIGHT, 28), W_MOBILITY_ROOK + 7, W_KING_ATTACK + 6};
    double truth[WEIGHT_COUNT][2];
    copyWeights(truth);
    truth[W_DOUBLED_PAWN][MG] += 30;
    truth[W_DOUBLED_PAWN][EG] -= 15;
    truth[W_TEMPO][EG] += 20;
    truth[pieceSquareIndex(KNIGHT, 28)][MG] -= 25;
    truth[W_MOBILITY_ROOK + 7][EG] += 40;
    truth[W_KING_ATTACK + 6][MG] += 35;

    const double k = 0.008;
    TuningSet set;
    std::mt19937 rng(99);
    double base[WEIGHT_COUNT][2];
    copyWeights(base);
    for (int i = 0; i < 3000; i++) {
        TuningPosition p{};
        p.first = std::uint32_t(set.entries.size());
        p.phase = int(rng() % (maxGamePhase + 1));
        p.scale = FULL_SCALE;
        p.mid = float(int(rng() % 400) - 200);
        p.end = float(int(rng() % 400) - 200);
        for (int w : tuned) {
            const float uses = float(int(rng() % 5) - 2) * (w == W_KING_ATTACK + 6 ? -0.75f : 1.0f);
            if (uses != 0.0f) set.entries.push_back({std::uint16_t(w), uses});
        }
        p.count = std::uint32_t(set.entries.size()) - p.first;
        set.positions.push_back(p);
        set.positions.back().result = float(sigmoid(k * modelEvaluation(set, set.positions.back(), truth)));
    }

    TunerOptions options;
    options.epochs = 800;
    options.rate = 1.0;
    options.fixedScale = k;
    double w[WEIGHT_COUNT][2], again[WEIGHT_COUNT][2];
    copyWeights(w);
    copyWeights(again);
    const TunerReport r = tuneWeights(set, w, options, nullptr);
    EXPECT_GT(r.trainBefore, 100 * r.trainAfter);
    for (int x : tuned)
        for (int s : {MG, EG}) {
            if (!weightIsFree(x, s)) {
                EXPECT_EQ(w[x][s], base[x][s]) << x;
                continue;
            }
            EXPECT_NEAR(w[x][s], truth[x][s], 1.0) << "weight " << x << " stage " << s;
        }
    tuneWeights(set, again, options, nullptr);
    for (int x = 0; x < WEIGHT_COUNT; x++)
        for (int s : {MG, EG}) ASSERT_EQ(w[x][s], again[x][s]) << x;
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
        p.mid = p.end = float(int(rng() % 1200) - 600);
        p.result = float(sigmoid(0.006 * p.mid));
        set.positions.push_back(p);
    }
    std::vector<std::uint32_t> all(set.positions.size());
    for (std::uint32_t i = 0; i < all.size(); i++) all[i] = i;
    EXPECT_NEAR(fitSigmoidScale(set, all, w, 0.0), 0.006, 0.0001);
}

TEST(Tuner, WritesTheCommittedSourceBackUnchanged) {
    std::ifstream in(kSourceDir + "/eval/EvalWeightValues.cpp");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(weightSource(evalWeights), text.str());
}

}  // namespace
