#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "eval/TuneValues.h"
#include "search/SearchParameters.h"
#include "search/SetTuneValue.h"
#include "search/SearchTestSupport.h"

namespace {

// Every test sets names on values of its own: the defaults and other engines stay as they are.
bool same(const TunedValues& a, const TunedValues& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(TuneValues, InitialValuesAreTheDefaults) {
    const TunedValues values;
    EXPECT_EQ(std::memcmp(&values.weights, &defaultEvalWeights, sizeof values.weights), 0);
    const i32 futility[] = {100, 190, 280, 370, 460, 550, 640, 730};
    ASSERT_EQ(sizeof futility, sizeof values.margins.futility);
    EXPECT_EQ(std::memcmp(values.margins.futility, futility, sizeof futility), 0);
    EXPECT_EQ(values.margins.reverseFutilityPerPly, 75);
    EXPECT_EQ(values.margins.nullMoveEvalStep, 200);
    EXPECT_EQ(values.margins.delta, 200);
    // A new engine starts from them.
    const ChessBoard engine;
    EXPECT_TRUE(same(engine.tuned, values));
}

TEST(TuneValues, NamesSetTheirWeightsTruncatedTowardZero) {
    const struct {
        const char* name;
        i32* (*entry)(TunedValues&);  // the first of the entries the name sets
        int entries;
    } names[] = {
        {"doubledpawn", [](TunedValues& v) -> i32* { return v.weights[W_DOUBLED_PAWN]; }, 2},
        {"isolatedpawn", [](TunedValues& v) -> i32* { return v.weights[W_ISOLATED_PAWN]; }, 2},
        {"backwardpawn", [](TunedValues& v) -> i32* { return v.weights[W_BACKWARD_PAWN]; }, 2},
        {"rookopenfile", [](TunedValues& v) -> i32* { return v.weights[W_ROOK_OPEN_FILE]; }, 2},
        {"futility1", [](TunedValues& v) -> i32* { return v.margins.futility + 1; }, 1},
        {"futility2", [](TunedValues& v) -> i32* { return v.margins.futility + 2; }, 1},
        {"futility3", [](TunedValues& v) -> i32* { return v.margins.futility + 3; }, 1},
        {"rfpmargin", [](TunedValues& v) -> i32* { return &v.margins.reverseFutilityPerPly; }, 1},
        {"deltamargin", [](TunedValues& v) -> i32* { return &v.margins.delta; }, 1},
    };
    for (const auto& n : names) {
        for (float value : {15.9f, -3.7f}) {
            SCOPED_TRACE(std::string(n.name) + " " + std::to_string(value));
            // Expected: the named entries hold the truncated value, everything else as before.
            TunedValues expected;
            for (int i = 0; i < n.entries; i++) n.entry(expected)[i] = value > 0 ? 15 : -3;
            TunedValues actual;
            setTuneValue(actual, n.name, value);
            EXPECT_TRUE(same(expected, actual));
        }
    }
}

TEST(TuneValues, UnknownNamesAndOddValuesChangeNothing) {
    TunedValues values;
    for (const char* name : {"DoubledPawn", "futility0", "futility4", "futility7", "", "doubledpawn ", "futility"})
        setTuneValue(values, name, 77.0f);
    setTuneValue(values, nullptr, 5.0f);
    setTuneValue(values, "doubledpawn", std::nanf(""));
    EXPECT_TRUE(same(values, TunedValues{}));
}

TEST(TuneValues, HugeValuesAreHeldAtTheLimit) {
    TunedValues values;
    setTuneValue(values, "futility1", 1e30f);
    EXPECT_EQ(values.margins.futility[1], TUNE_VALUE_LIMIT);
    setTuneValue(values, "futility1", -INFINITY);
    EXPECT_EQ(values.margins.futility[1], -TUNE_VALUE_LIMIT);
}

// The null move's step divides: below 1 it is held at 1.
TEST(TuneValues, NullMoveEvalStepStaysPositive) {
    const struct {
        float value;
        i32 stored;
    } cases[] = {{150.7f, 150}, {1.0f, 1}, {0.5f, 1}, {0.0f, 1}, {-3.7f, 1}, {-1e30f, 1}};
    for (const auto& c : cases) {
        TunedValues values;
        setTuneValue(values, "nullevalstep", c.value);
        EXPECT_EQ(values.margins.nullMoveEvalStep, c.stored) << c.value;
    }
}

// An engine's values reach its own search, and no other engine's: the
// engine with the defaults searches alongside as it does alone.
TEST(TuneValues, SearchMarginsReachTheirEngineOnly) {
    // Nodes of the same fixed-depth search with the margins as they are and
    // with each margin set to the extreme that prunes (or reduces) the most.
    // Pruning more does not always mean fewer nodes (the table and the move
    // order see other lines), so the count need only differ.
    const char* const fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8";
    auto nodesToDepth = [](RecordingBoard& b) {
        searchToDepth(b, 7);
        return b.search.nodes.load();
    };
    auto plain = makeBoard(fen);
    const unsigned long long asSet = nodesToDepth(*plain);
    const struct {
        const char* names[3];
        float value;
    } extremes[] = {
        {{"futility1", "futility2", "futility3"}, -float(TUNE_VALUE_LIMIT)},
        {{"rfpmargin"}, -float(TUNE_VALUE_LIMIT)},
        {{"nullevalstep"}, 1.0f},
        {{"deltamargin"}, -float(TUNE_VALUE_LIMIT)},
    };
    for (const auto& e : extremes) {
        SCOPED_TRACE(e.names[0]);
        auto pruning = makeBoard(fen);
        for (const char* name : e.names)
            if (name) setTuneValue(pruning->tuned, name, e.value);
        EXPECT_NE(nodesToDepth(*pruning), asSet);
    }
    auto again = makeBoard(fen);
    EXPECT_EQ(nodesToDepth(*again), asSet);
}

// The search scores with its engine's weights: a rook that stays on an open
// file (every file but f, g and h is one) is worth what this engine says.
TEST(TuneValues, EvaluationWeightsReachTheirEngineOnly) {
    const char* const fen = "6k1/5pp1/7p/8/8/7P/5PP1/R5K1 w - - 0 1";
    auto plain = makeBoard(fen);
    auto rookLover = makeBoard(fen);
    setTuneValue(rookLover->tuned, "rookopenfile", 400.0f);
    searchToDepth(*plain, 4);
    searchToDepth(*rookLover, 4);
    const i32* const usual = defaultEvalWeights[W_ROOK_OPEN_FILE];
    const int bonus = 400 - (usual[MG] > usual[EG] ? usual[MG] : usual[EG]);
    EXPECT_GT(rookLover->lastThink().score, plain->lastThink().score + bonus / 2);
}

}  // namespace
