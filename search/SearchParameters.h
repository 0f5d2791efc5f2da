#pragma once
// The search's tuning parameters in one place. Depths are in plies here;
// the search turns them into its quarter-ply units. The constants hold for
// every engine; what a tuning script may set is in each engine's TunedValues.
#include "board/ChessTypes.h"
#include "board/PieceSquareTables.h"
#include "eval/EvalWeights.h"

namespace SearchParameters {

// Reverse futility (static null move): the evaluation beats beta by the
// engine's SearchMargins::reverseFutilityPerPly (below) per ply of depth left.
inline constexpr int RFP_MAX_DEPTH = 8;

// Null move: reduction R = base + depth / divisor + (eval - beta) / the
// engine's SearchMargins::nullMoveEvalStep (capped).
inline constexpr int NMP_MIN_DEPTH = 2;
inline constexpr int NMP_BASE_REDUCTION = 3;
inline constexpr int NMP_DEPTH_DIVISOR = 3;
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
// Moves searched at full depth before any is reduced: the first one, and at
// principal-variation nodes the second as well, where a wrong order costs most.
inline constexpr int LMR_FULL_DEPTH_MOVES = 1;
inline constexpr int LMR_FULL_DEPTH_MOVES_PV = 2;
// Points of a quiet move's history (plain and continuations together) worth
// one ply less (or more) of reduction.
inline constexpr int LMR_HISTORY_PER_PLY = 16384;
// Plies more for a late move at an expected cut node, and for a quiet move
// where the table move is a capture.
inline constexpr int LMR_CUT_NODE_PLIES = 1;
inline constexpr int LMR_TABLE_CAPTURE_PLIES = 1;

// History pruning (historyPrunes): up to this depth, quiet moves whose
// history is below -PER_PLY per ply of depth are not tried.
inline constexpr int HISTORY_PRUNING_MAX_DEPTH = 3;
inline constexpr int HISTORY_PRUNING_PER_PLY = 4096;

// History: updates pull each entry toward +-HISTORY_MAX ("gravity").
inline constexpr int HISTORY_MAX = 16384;
inline constexpr int HISTORY_BONUS_MAX = 1600;
// A cutoff's bonus, 32 d^2 + 64 d for d plies of depth: deep cutoffs say more
// about a move than shallow ones, which are many.
inline constexpr int HISTORY_BONUS_PER_PLY_SQUARED = 32;
inline constexpr int HISTORY_BONUS_PER_PLY = 64;
// Between searches each entry is divided by this: the last game moves still
// count, but the new position soon overrules them.
inline constexpr int HISTORY_AGING_DIVISOR = 2;

// Quiescence: a capture that cannot lift the score to alpha even with the
// engine's SearchMargins::delta (below) is skipped.
// Delta pruning stops after the middlegame: with little material left, a
// capture's positional swing can matter more than the margin allows.
inline constexpr int DELTA_PRUNING_LAST_PHASE = PHASE_MIDDLEGAME;
// The quiescence orderer scores a capture that may lose material (a dearer
// piece takes a cheaper one) this, below every sure trade; the quiescence
// search asks the exchange evaluation about those moves alone.
inline constexpr int SCORE_DOUBTFUL_CAPTURE = 2000;

// Internal iterative deepening at principal-variation nodes without a table
// move, this many plies shallower: cheap enough to pay for the move it finds.
inline constexpr int IID_MIN_DEPTH = 6;
inline constexpr int IID_REDUCTION = 2;

// Singular extension: from this depth on, a table move whose lower bound is
// at most LAG plies shallower is tested against the others, searched
// (depth - 1) / 2 plies deep below its score less MARGIN_PER_PLY a ply of
// depth. Below the root no line is tested deeper than MAX_PLY_PER_ROOT_PLY
// times the root's depth, so extensions cannot pile up without end.
inline constexpr int SINGULAR_MIN_DEPTH = 8;
inline constexpr int SINGULAR_TABLE_DEPTH_LAG = 3;
inline constexpr int SINGULAR_MARGIN_PER_PLY = 2;
inline constexpr int SINGULAR_MAX_PLY_PER_ROOT_PLY = 2;

// Correction history (CorrectionHistory.h): entries per table and side,
// kept in 1/GRAIN centipawns; each entry, and the sum of a node's entries
// that corrects its evaluation, stays within +-LIMIT_CP. A search of d plies
// moves each of its node's entries by (d + 1) / WEIGHT_SCALE of what the
// corrected value missed (at most LIMIT_CP), and by at most MAX_WEIGHT /
// WEIGHT_SCALE of it, so one deep search outweighs many shallow ones.
inline constexpr int CORRECTION_ENTRIES = 16384;
inline constexpr int CORRECTION_GRAIN = 256;
inline constexpr int CORRECTION_LIMIT_CP = 64;
inline constexpr int CORRECTION_WEIGHT_SCALE = 256;
inline constexpr int CORRECTION_MAX_WEIGHT = 16;

// Aspiration windows: from this depth on, a root search looks only this far
// around the last iteration's score (scores settle by then); each fail
// doubles the step, and past the largest one the window opens fully.
inline constexpr int ASPIRATION_MIN_DEPTH = 6;
inline constexpr int ASPIRATION_DELTA = 30;
inline constexpr int ASPIRATION_MAX_DELTA = 640;

// A clock search whose score has been a mate for this many iterations, at
// this depth or more, plays: more time rarely changes a mate that deep.
inline constexpr int MATE_STOP_ITERATIONS = 2;
inline constexpr int MATE_STOP_MIN_DEPTH = 7;

// Per-move info (current depth, root move) only once a search has run this
// long: a fast search's lines alone say enough, and output costs time.
inline constexpr double SEARCH_INFO_AFTER_US = 2000000.0;
// A search stopped before its first iteration ended searches one ply to have
// a move; a stop that comes meanwhile cuts that search, which is run again
// this many times at most before the first legal root move stands in.
inline constexpr int ONE_PLY_ATTEMPTS_AFTER_STOP = 3;

// Nodes between two polls of the clock and the interface. Some 30000 nodes
// keep a long search responsive at no measurable cost.
inline constexpr i32 POLL_INTERVAL_NODES = 30000;
// A short budget is polled some 40 times (at a million nodes a second), so
// it ends on time and sees a ponderhit at once; polling every 30000 nodes
// lost one-second games on time. Never more often than every 1000 nodes.
inline constexpr u32 POLLS_PER_BUDGET = 40;
inline constexpr i32 POLL_MIN_NODES = 1000;

}  // namespace SearchParameters

// The margins of one engine's search that a tuning script may set, in
// centipawns of the evaluation in use: they were fitted to the hand-crafted
// evaluation's scale, and a network's may differ. The tuning hook's names:
// "futility1" to "futility3" (entries 1 to 3 of the futility margins),
// "rfpmargin", "nullevalstep" and "deltamargin".
struct SearchMargins {
    i32 futility[SearchParameters::FUTILITY_MAX_DEPTH + 1];
    i32 reverseFutilityPerPly;
    // A divisor: the tuning hook keeps it at 1 or more.
    i32 nullMoveEvalStep;
    i32 delta;
};

// Futility 100 + 90 cp a ply.
inline constexpr SearchMargins DEFAULT_SEARCH_MARGINS = {
    .futility = {100, 190, 280, 370, 460, 550, 640, 730},
    .reverseFutilityPerPly = 75,
    .nullMoveEvalStep = 200,
    .delta = 200,
};

// What one engine plays with that a tuning script may set before a match:
// its evaluation weights and its search margins, from the defaults. The
// engine object owns it; its search and the helper workers read it, and
// nothing writes it while a search runs.
struct TunedValues {
    EvalWeights weights = defaultEvalWeights;
    SearchMargins margins = DEFAULT_SEARCH_MARGINS;
};
