/*
 * Looks up a base reduction for a late move in a table computed once at start-up, then shifts it
 * by the traits of the node and the move and clamps the result to the depth there is.
 */
#include "search/LateMoveReduction.h"

#include <cmath>

#include "search/SearchParameters.h"

namespace SP = SearchParameters;

namespace {

constexpr int LMR_TABLE_SIZE = 64;

// The base reductions in plies, by depth in plies and by the move's number.
struct ReductionTable {
    int plies[LMR_TABLE_SIZE][LMR_TABLE_SIZE];
    // Row and column 0 are set apart because log(0) is minus infinity.
    ReductionTable() {
        for (int d = 0; d < LMR_TABLE_SIZE; d++)
            for (int m = 0; m < LMR_TABLE_SIZE; m++)
                plies[d][m] = d == 0 || m == 0 ? 0
                                               : int(SP::LMR_BASE + std::log(double(d)) * std::log(double(m)) /
                                                                        SP::LMR_DIVISOR);
    }
    int operator()(int depthPlies, int moveNumber) const {
        return plies[depthPlies < LMR_TABLE_SIZE ? depthPlies : LMR_TABLE_SIZE - 1]
                    [moveNumber < LMR_TABLE_SIZE ? moveNumber : LMR_TABLE_SIZE - 1];
    }
};
const ReductionTable baseReduction;

}  // namespace

int lateMoveReduction(const ReductionInputs& in) {
    int r = baseReduction(in.depthPlies, in.moveNumber);
    if (in.pvNode) r--;
    if (in.cutNode) r += SP::LMR_CUT_NODE_PLIES;
    if (!in.improving) r++;
    if (in.checks) r--;
    if (in.killer) r--;
    if (in.tableCaptureQuiet) r += SP::LMR_TABLE_CAPTURE_PLIES;
    // The division truncates toward zero: a history smaller than LMR_HISTORY_PER_PLY, of either
    // sign, changes nothing.
    r -= in.history / SP::LMR_HISTORY_PER_PLY;
    // With newDepthPlies 0 this is -1, so the floor at 0 has to come last.
    const int maxR = in.newDepthPlies - 1;
    if (r > maxR) r = maxR;
    if (r < 0) r = 0;
    return r;
}
