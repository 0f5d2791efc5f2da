#pragma once
// The search's tuning parameters in one place. Depths are in plies here;
// the search turns them into its quarter-ply units. The constants hold for
// every engine; what a tuning script may set is in each engine's TunedValues.
#include "board/ChessTypes.h"
#include "eval/EvalWeights.h"

namespace SearchParameters {

// Reverse futility (static null move): the evaluation beats beta by this
// much per ply of depth left.
inline constexpr int RFP_MAX_DEPTH = 8;
inline constexpr int RFP_MARGIN_PER_PLY = 75;

// Null move: reduction R = base + depth / divisor + (eval - beta) / margin step (capped).
inline constexpr int NMP_MIN_DEPTH = 2;
inline constexpr int NMP_BASE_REDUCTION = 3;
inline constexpr int NMP_DEPTH_DIVISOR = 3;
inline constexpr int NMP_EVAL_STEP = 200;
inline constexpr int NMP_MAX_EVAL_REDUCTION = 3;

// Late-move pruning: quiet moves beyond (base + depth^2) / (2 - improving) are skipped.
inline constexpr int LMP_MAX_DEPTH = 8;
inline constexpr int LMP_BASE = 3;

// Futility: a quiet move at reduced depth d plies cannot lift the evaluation
// by more than the engine's SearchMargins::futility[d] (below).
inline constexpr int FUTILITY_MAX_DEPTH = 7;

// Exchange (SEE) pruning thresholds per ply of depth, for quiet moves and captures.
inline constexpr int SEE_MAX_DEPTH = 7;
inline constexpr int SEE_QUIET_PER_PLY = 60;
inline constexpr int SEE_CAPTURE_PER_PLY = 100;

// Late-move reductions: 0.75 + ln(depth) * ln(moves) / 2.25 plies.
inline constexpr double LMR_BASE = 0.75;
inline constexpr double LMR_DIVISOR = 2.25;
inline constexpr int LMR_MIN_DEPTH = 3;
// History points worth one ply less (or more) of reduction.
inline constexpr int LMR_HISTORY_PER_PLY = 8192;

// History: updates pull each entry toward +-HISTORY_MAX ("gravity").
inline constexpr int HISTORY_MAX = 16384;
inline constexpr int HISTORY_BONUS_MAX = 1600;

// Quiescence: a capture that cannot lift the score to alpha even with this margin is skipped.
inline constexpr int DELTA_MARGIN = 200;

// Internal iterative deepening at principal-variation nodes without a table move.
inline constexpr int IID_MIN_DEPTH = 6;

}  // namespace SearchParameters

// The margins of one engine's search that a tuning script may set: entries 1
// to 3 of the futility margins are the tuning hook's "futility1" to "futility3".
struct SearchMargins {
    i32 futility[SearchParameters::FUTILITY_MAX_DEPTH + 1];
};

// 100 + 90 cp a ply.
inline constexpr SearchMargins DEFAULT_SEARCH_MARGINS = {{100, 190, 280, 370, 460, 550, 640, 730}};

// What one engine plays with that a tuning script may set before a match:
// its evaluation weights and its search margins, from the defaults. The
// engine object owns it; its search and the helper workers read it, and
// nothing writes it while a search runs.
struct TunedValues {
    EvalWeights weights = defaultEvalWeights;
    SearchMargins margins = DEFAULT_SEARCH_MARGINS;
};
