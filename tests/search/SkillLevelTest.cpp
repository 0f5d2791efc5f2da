// Playing below full strength: the level's budget and pick, the Elo table,
// and weakened searches: reproducible, legal, one of the searched lines, and
// never blind to a queen left for the taking.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "search/SkillLevel.h"
#include "SearchTestSupport.h"

namespace {

PLine lineScoring(int score) {
    PLine l;
    l.moves[0].move = ChessMove(u32(100 + score));
    l.moves[0].score = score;
    l.count = 1;
    return l;
}

TEST(SkillLevel, BudgetGrowsWithTheLevelAndFullStrengthHasNone) {
    i64 previous = 0;
    for (double level : {0.0, 0.5, 3.0, 10.0, 19.5}) {
        const i64 budget = SkillLevel{level}.nodeBudget();
        EXPECT_GT(budget, previous) << level;
        previous = budget;
    }
    EXPECT_EQ(SkillLevel{0.0}.nodeBudget(), SKILL_BASE_NODES);
    EXPECT_EQ(SkillLevel{}.nodeBudget(), 0);
    EXPECT_FALSE(SkillLevel{}.weakened());
    EXPECT_EQ(SkillLevel{19.5}.lines(), SKILL_LINES);
    EXPECT_GT(SkillLevel{0.0}.lines(), SkillLevel{12.0}.lines());
}

TEST(SkillLevel, EloTableIsMonotoneAndStaysUnderFullStrength) {
    struct Case {
        int elo;
        double level;
    } cases[] = {{STRENGTH_ELO_MIN - 500, 0.0}, {STRENGTH_ELO_MIN, 0.0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(skillLevelOfElo(c.elo), c.level) << c.elo;
    double previous = -1;
    for (int elo = STRENGTH_ELO_MIN; elo <= STRENGTH_ELO_MAX; elo += 50) {
        EXPECT_GT(skillLevelOfElo(elo), previous) << elo;
        previous = skillLevelOfElo(elo);
    }
    EXPECT_LT(skillLevelOfElo(STRENGTH_ELO_MAX + 1000), double(SKILL_LEVEL_MAX));
    EXPECT_EQ(skillLevelOfElo(STRENGTH_ELO_MAX + 1000), skillLevelOfElo(STRENGTH_ELO_MAX));
    // Between two points of the table the level moves linearly.
    EXPECT_NEAR(skillLevelOfElo(1223), (skillLevelOfElo(1141) + skillLevelOfElo(1305)) / 2, 1e-9);
}

TEST(SkillLevel, PickStaysWithinTheBonusOfTheBest) {
    struct Case {
        const char* what;
        double level;
        int scores[4];
        bool onlyBest;  // every seed picks line 0
    } cases[] = {
        {"full strength", SKILL_LEVEL_MAX, {0, 0, 0, 0}, true},
        {"others beyond the largest bonus", 0.0, {300, 300 - SKILL_MAX_BONUS_CP, -600, -900}, true},
        {"a mate against every other line", 0.0, {MATE_SCORE - 3, 200, 100, 0}, true},
        {"equal lines at the lowest level", 0.0, {20, 20, 20, 20}, false},
        {"close lines at a middle level", 10.0, {30, 0, -20, -60}, false},
    };
    for (const Case& c : cases) {
        PLine lines[4];
        for (int i = 0; i < 4; i++) lines[i] = lineScoring(c.scores[i]);
        std::set<int> picked;
        for (u64 seed = 1; seed <= 200; seed++) {
            const int p = SkillLevel{c.level}.pick(lines, 4, seed);
            ASSERT_GE(p, 0);
            ASSERT_LT(p, 4);
            EXPECT_LE(c.scores[0] - c.scores[p], SKILL_MAX_BONUS_CP) << c.what;
            picked.insert(p);
        }
        if (c.onlyBest)
            EXPECT_EQ(picked, std::set<int>{0}) << c.what;
        else
            EXPECT_GT(picked.size(), 1u) << c.what;
    }
}

// At level 20 nothing of the above happens: the same move and nodes as an
// engine never told of a level, with one line or several.
TEST(SkillLevel, FullStrengthLeavesTheSearchAsItIs) {
    for (int lines : {1, 3}) {
        for (const char* fen : {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8",
                                "8/5pk1/6p1/8/3R4/6P1/5PK1/2r5 b - - 0 40"}) {
            auto plain = makeBoard(fen);
            auto full = makeBoard(fen);
            full->setSkillLevel(3.0);
            full->setSkillLevel(SKILL_LEVEL_MAX);
            for (auto* b : {plain.get(), full.get()}) {
                b->setMultiPV(lines);
                b->computerPlay(SearchLimits::ofDepth(7));
            }
            EXPECT_EQ(full->lastMove, plain->lastMove) << fen;
            EXPECT_EQ(full->node.hashKey, plain->node.hashKey) << fen;
            EXPECT_EQ(full->searchedNodes(), plain->searchedNodes()) << fen;
            EXPECT_EQ(full->thinks.size(), plain->thinks.size()) << fen;
        }
    }
}

const char* const MIDDLEGAMES[] = {
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8",
    "r2q1rk1/1b2bppp/p2ppn2/1p6/3NP3/1BN1B3/PPP1QPPP/R4RK1 w - - 0 12",
    "2r2rk1/pp1bqppp/2n1pn2/3p4/3P4/2PBPN2/P1Q2PPP/R4RK1 b - - 3 14",
};

// The moves of the last iteration's lines (MultiPV shows them all).
std::vector<ChessMove> lastIterationLines(const RecordingBoard& b) {
    int depth = 0;
    for (const ThinkEvent& t : b.thinks)
        if (t.line > 0 && t.bound == HASH_EXACT && t.depth > depth) depth = t.depth;
    std::vector<ChessMove> moves;
    for (const ThinkEvent& t : b.thinks)
        if (t.line > 0 && t.bound == HASH_EXACT && t.depth == depth) moves.push_back(t.first);
    return moves;
}

TEST(SkillLevel, WeakSearchIsReproducibleLegalAndOneOfItsLines) {
    for (const char* fen : MIDDLEGAMES) {
        for (double level : {0.0, 4.5, 12.0}) {
            SCOPED_TRACE(std::string(fen) + " level " + std::to_string(level));
            ChessMove first;
            u64 nodes = 0;
            for (int run = 0; run < 2; run++) {
                auto b = makeBoard(fen);
                b->setSkillLevel(level);
                b->setMultiPV(SkillLevel{level}.lines());  // every line the level searches is shown
                b->computerPlay(SearchLimits::ofDepth(30));
                const ChessMove played = b->node.undo[b->node.undoCount - 1].move;
                // The node budget, not the depth, ended it.
                EXPECT_GE(i64(b->searchedNodes()), SkillLevel{level}.nodeBudget());
                const std::vector<ChessMove> lines = lastIterationLines(*b);
                EXPECT_EQ(lines.size(), std::size_t(SkillLevel{level}.lines()));
                EXPECT_NE(std::find(lines.begin(), lines.end(), played), lines.end()) << moveText(played);
                if (run == 0) {
                    first = played;
                    nodes = b->searchedNodes();
                    auto fresh = makeBoard(fen);
                    ChessMove legal[MAX_LIST_MOVES];
                    const u32 count = fresh->legalMoves(legal);
                    EXPECT_NE(std::find(legal, legal + count, played), legal + count);
                } else {
                    EXPECT_EQ(played, first);
                    EXPECT_EQ(b->searchedNodes(), nodes);
                }
            }
        }
    }
}

// The level's own lines are not reported: the user sees the lines asked for.
TEST(SkillLevel, ReportsOnlyTheLinesAskedFor) {
    for (int asked : {1, 2}) {
        auto b = makeBoard(MIDDLEGAMES[0]);
        b->setSkillLevel(5.0);
        b->setMultiPV(asked);
        b->computerPlay(SearchLimits::ofDepth(30));
        ASSERT_FALSE(b->thinks.empty());
        for (const ThinkEvent& t : b->thinks) {
            EXPECT_LE(t.line, asked == 1 ? 0 : asked) << asked;
            if (asked == 2) {
                EXPECT_GE(t.line, 1);
            }
        }
    }
}

// Decision: the lowest level misses tactics, but a queen left hanging is
// there for it to see; not taking it would lose far more than the largest
// bonus, so it takes it every time.
TEST(SkillLevel, LowestLevelTakesAHangingQueen) {
    struct Case {
        const char* fen;
        const char* capture;
    } cases[] = {
        {"rnb1kbnr/pppp1ppp/8/4p1q1/3P4/2N5/PPP1PPPP/R1BQKBNR w KQkq - 0 3", "c1g5"},
        {"r1b1kbnr/pppp1ppp/2n5/4p3/2B1P2q/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 4", "f3h4"},
        {"rnbqkb1r/pppp1ppp/5n2/4p2Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 0 3", "f6h5"},
        {"r3k2r/ppp2ppp/2n1b3/3q4/3P4/2N5/PPP2PPP/R1BQKB1R w KQkq - 0 9", "c3d5"},
    };
    for (const Case& c : cases) {
        auto b = makeBoard(c.fen);
        b->setSkillLevel(SKILL_LEVEL_MIN);
        b->computerPlay(SearchLimits::ofDepth(30));
        EXPECT_EQ(moveText(b->node.undo[b->node.undoCount - 1].move), c.capture) << c.fen;
    }
}

}  // namespace
