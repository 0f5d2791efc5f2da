// The singularity test of a table move: its verdict on positions where the
// move is the only good one, where others are as good, and where all of them
// beat beta.
#include <gtest/gtest.h>

#include "search/SearchParameters.h"
#include "tests/search/SearchTestSupport.h"

namespace SP = SearchParameters;

namespace {

// White takes the queen; every other move loses the rook to it.
const char* const QUEEN_HANGS = "q5k1/5pp1/7p/8/8/8/5PPP/R5K1 w - - 0 1";
const char* const START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

constexpr int DEPTH_PLIES = SP::SINGULAR_MIN_DEPTH;

// The node's own score at the test's depth, searched as a parent would.
int scoreOf(RecordingBoard& b) {
    b.searchNode.undo[b.searchNode.undoCount].inCheck = 0;
    b.search.stopSearch = STOP_NONE;
    b.search.limits.mode = SearchMode::DEPTH;
    return b.search.search(DEPTH_PLIES * ONE_PLY, -INFINITE_SCORE, INFINITE_SCORE, true, false, 1);
}

}  // namespace

TEST(SingularExtension, VerdictByPositionAndWindow) {
    enum Verdict { EXTEND, NONE, REDUCE, MULTI_CUT };
    struct Case {
        const char* fen;
        const char* move;
        int betaOffset;  // beta relative to the table move's bound
        bool pvNode;
        Verdict verdict;
    };
    const Case cases[] = {
        {QUEEN_HANGS, "a1a8", 0, false, EXTEND},
        {QUEEN_HANGS, "a1a8", 0, true, EXTEND},
        {START, "e2e4", 1, false, NONE},          // others as good, the bound below beta
        {START, "e2e4", 0, true, REDUCE},         // others as good, the bound reaches beta
        {START, "e2e4", -200, true, REDUCE},      // a line to keep: no multi-cut
        {START, "e2e4", -200, false, MULTI_CUT},  // the others beat beta as well
    };
    for (const Case& c : cases) {
        auto b = makeBoard(c.fen);
        const ChessMove move = findMove(*b, c.move);
        const int score = scoreOf(*b);
        ASSERT_LT(std::abs(score), MATE_BOUND) << c.fen;
        const HashHit hit{move, score, DEPTH_PLIES * ONE_PLY, HASH_LOWER};
        const Search::SingularVerdict v = b->search.singularity(hit.depth, score + c.betaOffset, 1, hit, c.pvNode, false);
        const std::string label = std::string(c.fen) + " beta " + std::to_string(c.betaOffset) +
                                  (c.pvNode ? " pv" : " non-pv");
        EXPECT_EQ(v.multiCut, c.verdict == MULTI_CUT) << label;
        const int extension = c.verdict == EXTEND ? ONE_PLY : c.verdict == REDUCE ? -ONE_PLY : 0;
        EXPECT_EQ(v.extension, extension) << label;
        if (v.multiCut) {
            EXPECT_EQ(v.cutScore, score - SP::SINGULAR_MARGIN_PER_PLY * DEPTH_PLIES) << label;
        }
        EXPECT_TRUE(b->search.stack[1].excludedMove.isEmpty()) << "the test leaves no move excluded";
    }
}

TEST(SingularExtension, ANodeWhoseOnlyMoveIsExcludedFailsLow) {
    // Black's one legal move is Kh8 (h7): without it the test finds nothing
    // to beat its bound, so the move is singular rather than a mate or stalemate.
    auto b = makeBoard("6k1/5R2/6K1/8/8/8/8/8 b - - 0 1");
    const ChessMove only = findMove(*b, "g8h8");
    b->searchNode.undo[b->searchNode.undoCount].inCheck = 0;
    b->search.stopSearch = STOP_NONE;
    b->search.limits.mode = SearchMode::DEPTH;
    const HashHit hit{only, -300, DEPTH_PLIES * ONE_PLY, HASH_LOWER};
    const Search::SingularVerdict v = b->search.singularity(hit.depth, -300, 1, hit, false, false);
    EXPECT_EQ(v.extension, ONE_PLY);
    EXPECT_FALSE(v.multiCut);
}
