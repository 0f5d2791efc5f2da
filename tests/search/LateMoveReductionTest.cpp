// Late-move reductions: what each property of the node and the move adds to
// or takes from the base reduction, and the limits the result stays within.
#include <gtest/gtest.h>

#include "search/LateMoveReduction.h"
#include "search/SearchParameters.h"

namespace SP = SearchParameters;

namespace {

// A quiet late move at an all node that improves, deep enough that no
// adjustment below reaches a limit.
ReductionInputs base() {
    // The new depth of 11 is one ply below the node's 12, which puts the upper limit on the
    // reduction at 10 plies. Improving starts out true because its absence is what adds a ply.
    return {.depthPlies = 12,
            .moveNumber = 12,
            .newDepthPlies = 11,
            .pvNode = false,
            .cutNode = false,
            .improving = true,
            .checks = false,
            .killer = false,
            .tableCaptureQuiet = false,
            .history = 0};
}

}  // namespace

TEST(LateMoveReduction, EachPropertyMovesTheReductionItsWay) {
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer.
        void (*change)(ReductionInputs&);
        // Positive means reduced more, so searched shallower.
        int plies;  // against the base
    };
    const Case cases[] = {
        {"principal node", [](ReductionInputs& in) { in.pvNode = true; }, -1},
        {"cut node", [](ReductionInputs& in) { in.cutNode = true; }, SP::LMR_CUT_NODE_PLIES},
        {"not improving", [](ReductionInputs& in) { in.improving = false; }, 1},
        {"check", [](ReductionInputs& in) { in.checks = true; }, -1},
        {"killer", [](ReductionInputs& in) { in.killer = true; }, -1},
        {"quiet after a table capture", [](ReductionInputs& in) { in.tableCaptureQuiet = true; },
         SP::LMR_TABLE_CAPTURE_PLIES},
        {"good history", [](ReductionInputs& in) { in.history = 2 * SP::LMR_HISTORY_PER_PLY; }, -2},
        {"bad history", [](ReductionInputs& in) { in.history = -SP::LMR_HISTORY_PER_PLY; }, 1},
        {"cut node, not improving, after a table capture",
         [](ReductionInputs& in) {
             // Adjustments must add up: all three together give the sum of their separate plies.
             in.cutNode = true;
             in.improving = false;
             in.tableCaptureQuiet = true;
         },
         SP::LMR_CUT_NODE_PLIES + 1 + SP::LMR_TABLE_CAPTURE_PLIES},
    };
    const int plain = lateMoveReduction(base());
    // The good history case takes off two plies; from a smaller base the floor at 0 would cut that
    // short and the difference would not show.
    ASSERT_GE(plain, 2);
    for (const Case& c : cases) {
        // Each case starts from a new copy, so no change carries over into the next.
        ReductionInputs in = base();
        c.change(in);
        EXPECT_EQ(lateMoveReduction(in), plain + c.plies) << c.what;
    }
}

TEST(LateMoveReduction, StaysBetweenNoneAndOnePlyAboveTheHorizon) {
    ReductionInputs in = base();
    // A hundred plies' worth of bad history far exceeds the limit: 11 - 1 = 10 is expected.
    in.history = -100 * SP::LMR_HISTORY_PER_PLY;
    in.cutNode = true;
    EXPECT_EQ(lateMoveReduction(in), in.newDepthPlies - 1) << "the move keeps at least a ply";
    in = base();
    in.history = 100 * SP::LMR_HISTORY_PER_PLY;
    in.pvNode = true;
    EXPECT_EQ(lateMoveReduction(in), 0) << "never an extension";
    in = base();
    // The new depth has to grow as well, or base's limit of 10 would hold the result down whatever
    // the table gave.
    in.moveNumber = 1000;
    in.depthPlies = 1000;
    in.newDepthPlies = 999;
    EXPECT_GT(lateMoveReduction(in), 0) << "beyond the table's end the last entry holds";
    EXPECT_LT(lateMoveReduction(in), 999);
}
