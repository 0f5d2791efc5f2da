#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "eval/TuneValues.h"
#include "search/SearchParameters.h"
#include "search/SetTuneValue.h"
#include "search/SearchTestSupport.h"

namespace {

using SearchParameters::FUTILITY_MARGIN;

// Saves every tunable value and puts it back, so that tests leave the process as they found it.
class TuneValues : public ::testing::Test {
protected:
    void SetUp() override { save(saved); }
    void TearDown() override { restore(saved); }
    struct Weights {
        i32 doubled[2], isolated[2], backward[2], rook[2], futility[8];
    } saved;
    static void save(Weights& w) {
        std::memcpy(w.doubled, EVAL_DOUBLED_PAWN, sizeof w.doubled);
        std::memcpy(w.isolated, EVAL_ISOLATED_PAWN, sizeof w.isolated);
        std::memcpy(w.backward, EVAL_BACKWARD_PAWN, sizeof w.backward);
        std::memcpy(w.rook, EVAL_ROOK_OPEN_FILE, sizeof w.rook);
        std::memcpy(w.futility, FUTILITY_MARGIN, sizeof w.futility);
    }
    static void restore(const Weights& w) {
        std::memcpy(EVAL_DOUBLED_PAWN, w.doubled, sizeof w.doubled);
        std::memcpy(EVAL_ISOLATED_PAWN, w.isolated, sizeof w.isolated);
        std::memcpy(EVAL_BACKWARD_PAWN, w.backward, sizeof w.backward);
        std::memcpy(EVAL_ROOK_OPEN_FILE, w.rook, sizeof w.rook);
        std::memcpy(FUTILITY_MARGIN, w.futility, sizeof w.futility);
    }
    static bool same(const Weights& a, const Weights& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

TEST_F(TuneValues, InitialValues) {
    // The evaluation's names are its weight table's entries, whatever the tuner wrote there.
    EXPECT_EQ(EVAL_DOUBLED_PAWN, evalWeights[W_DOUBLED_PAWN]);
    EXPECT_EQ(EVAL_ISOLATED_PAWN, evalWeights[W_ISOLATED_PAWN]);
    EXPECT_EQ(EVAL_BACKWARD_PAWN, evalWeights[W_BACKWARD_PAWN]);
    EXPECT_EQ(EVAL_ROOK_OPEN_FILE, evalWeights[W_ROOK_OPEN_FILE]);
}

TEST_F(TuneValues, NamesSetTheirWeightsTruncatedTowardZero) {
    const struct {
        const char* name;
        i32* weight;  // the first of the entries the name sets
        int entries;
    } names[] = {
        {"doubledpawn", EVAL_DOUBLED_PAWN, 2},   {"isolatedpawn", EVAL_ISOLATED_PAWN, 2},
        {"backwardpawn", EVAL_BACKWARD_PAWN, 2}, {"rookopenfile", EVAL_ROOK_OPEN_FILE, 2},
        {"futility1", FUTILITY_MARGIN + 1, 1},   {"futility2", FUTILITY_MARGIN + 2, 1},
        {"futility3", FUTILITY_MARGIN + 3, 1},
    };
    for (const auto& n : names) {
        for (float value : {15.9f, -3.7f}) {
            SCOPED_TRACE(std::string(n.name) + " " + std::to_string(value));
            // Expected: the named entries hold the truncated value, everything else as before.
            restore(saved);
            for (int i = 0; i < n.entries; i++) n.weight[i] = value > 0 ? 15 : -3;
            Weights expected;
            save(expected);

            restore(saved);
            setTuneValue(n.name, value);
            Weights actual;
            save(actual);
            EXPECT_TRUE(same(expected, actual));
        }
    }
}

TEST_F(TuneValues, UnknownNamesAndOddValuesChangeNothing) {
    Weights before;
    save(before);
    for (const char* name : {"DoubledPawn", "futility0", "futility4", "futility7", "", "doubledpawn ", "futility"})
        setTuneValue(name, 77.0f);
    setTuneValue(nullptr, 5.0f);
    setTuneValue("doubledpawn", std::nanf(""));
    Weights after;
    save(after);
    EXPECT_TRUE(same(before, after));
}

TEST_F(TuneValues, HugeValuesAreHeldAtTheLimit) {
    setTuneValue("futility1", 1e30f);
    EXPECT_EQ(FUTILITY_MARGIN[1], TUNE_VALUE_LIMIT);
    setTuneValue("futility1", -INFINITY);
    EXPECT_EQ(FUTILITY_MARGIN[1], -TUNE_VALUE_LIMIT);
}

TEST_F(TuneValues, FutilityMarginsReachTheSearch) {
    // Nodes of the same fixed-depth search with the margins as they are and
    // with margins that let futility prune every late quiet move it may.
    auto nodesToDepth = [] {
        auto b = makeBoard("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
        searchToDepth(*b, 7);
        return b->search.nodes.load();
    };
    const unsigned long long asSet = nodesToDepth();
    for (const char* name : {"futility1", "futility2", "futility3"}) setTuneValue(name, -float(TUNE_VALUE_LIMIT));
    EXPECT_LT(nodesToDepth(), asSet);
}

}  // namespace
