// The correction history: what one search teaches it, how far it may move,
// which nodes share an entry of which table, and the bounds the search lets it learn from.
#include <gtest/gtest.h>

#include <memory>

#include "search/CorrectionHistory.h"
#include "search/SearchHelpers.h"
#include "tests/search/SearchTestSupport.h"
#include "tests/support/BoardSupport.h"

namespace SP = SearchParameters;

namespace {

const char* const ITALIAN = "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7";
// The same pawns, other pieces.
const char* const ITALIAN_TRADED = "r4rk1/ppp2ppp/3p4/4p3/4P3/3P4/PPP2PPP/R4RK1 w - - 0 7";
// The same pieces and pawns, black to move.
const char* const ITALIAN_BLACK = "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 b - - 0 7";
// The same pawns and white pieces, Black's knight from c6 gone.
const char* const ITALIAN_NO_C6 = "r1bq1rk1/ppp2ppp/3p1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7";
// One pawn moved, the pieces as they were.
const char* const ITALIAN_H3_WHITE = "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N1P/PPP2PP1/R1BQ1RK1 w - - 0 7";

struct Tables {
    std::unique_ptr<CorrectionHistory> history = std::make_unique<CorrectionHistory>();
    Tables() { history->clear(); }
};

}  // namespace

TEST(CorrectionHistory, OneSearchMovesEveryEntryByItsDepthsWeight) {
    struct Case {
        int depthPlies, raw, score;
    };
    const Case cases[] = {
        {0, 0, 100},      // weight 1
        {3, 20, -80},     // weight 4, a fail below the evaluation
        {7, -50, 150},    // weight 8
        {15, 0, 60},      // weight 16, the largest
        {40, 0, 60},      // deeper still: no more than the largest weight
        {5, 0, 5000},     // a difference beyond the limit counts as the limit
    };
    auto node = nodeFromFen(ITALIAN);
    for (const Case& c : cases) {
        Tables t;
        EXPECT_EQ(t.history->corrected(*node, c.raw), c.raw) << "a fresh table corrects nothing";
        t.history->update(*node, c.depthPlies, c.raw, c.score);
        int diff = c.score - c.raw;
        if (diff > SP::CORRECTION_LIMIT_CP) diff = SP::CORRECTION_LIMIT_CP;
        if (diff < -SP::CORRECTION_LIMIT_CP) diff = -SP::CORRECTION_LIMIT_CP;
        const int weight = std::min(c.depthPlies + 1, SP::CORRECTION_MAX_WEIGHT);
        const int expected = diff * SP::CORRECTION_GRAIN * weight / SP::CORRECTION_WEIGHT_SCALE;
        for (int part = 0; part < CorrectionHistory::PARTS; part++)
            EXPECT_EQ(t.history->entry(*node, CorrectionHistory::Part(part)), expected)
                << "depth " << c.depthPlies << " diff " << diff << " table " << part;
        EXPECT_EQ(t.history->corrected(*node, c.raw),
                  c.raw + CorrectionHistory::PARTS * expected / SP::CORRECTION_GRAIN);
    }
}

TEST(CorrectionHistory, RepeatedResultsConvergeWithinTheLimit) {
    auto node = nodeFromFen(ITALIAN);
    for (int target : {40, -40, 5000, -5000}) {
        Tables t;
        for (int i = 0; i < 2000; i++) t.history->update(*node, 20, 10, 10 + target);
        const int want = std::max(-SP::CORRECTION_LIMIT_CP, std::min(SP::CORRECTION_LIMIT_CP, target));
        EXPECT_NEAR(t.history->corrected(*node, 10) - 10, want, 1) << target;
        for (int part = 0; part < CorrectionHistory::PARTS; part++)
            EXPECT_LE(std::abs(t.history->entry(*node, CorrectionHistory::Part(part))),
                      SP::CORRECTION_LIMIT_CP * SP::CORRECTION_GRAIN);
    }
}

TEST(CorrectionHistory, EntriesBelongToThePawnsOrOneSidesPiecesAndTheSideToMove) {
    struct Case {
        const char* fen;
        bool pawns, white, black;  // which of the Italian's entries it shares
    };
    const Case cases[] = {
        {ITALIAN, true, true, true},
        {ITALIAN_TRADED, true, false, false},
        {ITALIAN_NO_C6, true, true, false},
        {ITALIAN_H3_WHITE, false, true, true},
        {ITALIAN_BLACK, false, false, false},  // the other side to move has its own
    };
    Tables t;
    auto italian = nodeFromFen(ITALIAN);
    t.history->update(*italian, 15, 0, 64);
    const int learned = t.history->entry(*italian, CorrectionHistory::PAWNS);
    ASSERT_NE(learned, 0);
    for (const Case& c : cases) {
        auto node = nodeFromFen(c.fen);
        EXPECT_EQ(t.history->entry(*node, CorrectionHistory::PAWNS), c.pawns ? learned : 0) << c.fen;
        EXPECT_EQ(t.history->entry(*node, CorrectionHistory::WHITE_PIECES), c.white ? learned : 0) << c.fen;
        EXPECT_EQ(t.history->entry(*node, CorrectionHistory::BLACK_PIECES), c.black ? learned : 0) << c.fen;
        const int shared = int(c.pawns) + int(c.white) + int(c.black);
        EXPECT_EQ(t.history->corrected(*node, 0), shared * learned / SP::CORRECTION_GRAIN) << c.fen;
    }
    t.history->clear();
    EXPECT_EQ(t.history->corrected(*italian, 0), 0);
}

TEST(CorrectionHistory, TheSearchLearnsOnlyFromBoundsThatShowTheEvaluationOff) {
    // Evaluation 0 at the node: which of the search's results move the entry.
    struct Case {
        int score, bound;
        bool learns;
    };
    const Case cases[] = {
        {50, HASH_EXACT, true},
        {-50, HASH_EXACT, true},
        {50, HASH_LOWER, true},    // at least 50: the evaluation was low
        {-50, HASH_LOWER, false},  // at least -50 says nothing against 0
        {-50, HASH_UPPER, true},   // at most -50: the evaluation was high
        {50, HASH_UPPER, false},
        {TB_WIN_SCORE - 10, HASH_EXACT, false},   // the tables' win
        {-(MATE_SCORE - 5), HASH_UPPER, false},   // a mate
    };
    auto b = makeBoard(ITALIAN);
    Search& s = b->search;
    for (const Case& c : cases) {
        s.correction.clear();
        s.updateCorrection(10, 0, 0, c.score, c.bound);
        EXPECT_EQ(s.correction.entry(s.node, CorrectionHistory::PAWNS) != 0, c.learns) << c.score << " bound " << c.bound;
        if (c.learns) {
            EXPECT_EQ(s.correction.entry(s.node, CorrectionHistory::PAWNS) > 0, c.score > 0);
        }
    }
    // A search then evaluates the node with the correction added, within the static limits.
    s.correction.clear();
    for (int i = 0; i < 200; i++) s.updateCorrection(20, 0, 0, 500, HASH_EXACT);
    EXPECT_NEAR(s.correctedEvaluation(100), 100 + SP::CORRECTION_LIMIT_CP, 1);
    EXPECT_EQ(s.correctedEvaluation(NETWORK_EVAL_LIMIT), NETWORK_EVAL_LIMIT);
}
