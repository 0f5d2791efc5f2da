// History pruning: which quiet moves the search no longer tries, by depth
// and history.
#include <gtest/gtest.h>

#include "search/SearchHelpers.h"

namespace SP = SearchParameters;

TEST(HistoryPruning, PrunesOnlyBadHistoriesAtLowDepth) {
    struct Case {
        int depthPlies, history;
        bool pruned;
    };
    const Case cases[] = {
        {1, -SP::HISTORY_PRUNING_PER_PLY - 1, true},
        {1, -SP::HISTORY_PRUNING_PER_PLY, false},  // at the threshold: still tried
        {1, 0, false},
        {1, SP::HISTORY_MAX, false},
        {2, -SP::HISTORY_PRUNING_PER_PLY - 1, false},  // the threshold grows with depth
        {2, -2 * SP::HISTORY_PRUNING_PER_PLY - 1, true},
        {SP::HISTORY_PRUNING_MAX_DEPTH, -SP::HISTORY_MAX, true},
        {SP::HISTORY_PRUNING_MAX_DEPTH + 1, -SP::HISTORY_MAX, false},  // deeper: never
    };
    for (const Case& c : cases)
        EXPECT_EQ(historyPrunes(c.depthPlies, c.history), c.pruned) << c.depthPlies << " " << c.history;
    static_assert(SP::HISTORY_PRUNING_PER_PLY * SP::HISTORY_PRUNING_MAX_DEPTH < SP::HISTORY_MAX,
                  "the deepest threshold is within reach of the history");
}
