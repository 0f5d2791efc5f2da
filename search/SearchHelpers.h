#pragma once
// Small inline pieces shared by the search levels and the move picker.
#include <sys/time.h>

#include "board/BitBoards.h"
#include "board/BitCount.h"
#include "board/MakeMove.h"
#include "board/PieceSquareTables.h"
#include "board/ReversibleMoves.h"
#include "board/Zobrist.h"
#include "eval/Evaluate.h"
#include "search/Search.h"
#include "search/SearchParameters.h"

// One earlier occurrence of the position with the same side to move, inside
// the reversible part of the history, counts as a draw.
inline bool isRepetition(const ChessBoardNode& n) {
    int k = int(n.historyCount) - 2;
    int steps = (n.halfMoveClock + 1) / 2;
    for (int i = 0; i < steps && k >= 0; i++, k -= 2)
        if (n.historyKey[k] == n.hashKey) return true;
    return false;
}

// The side to move can go back to a position of the line searched from the
// root, with nothing in the way: the line may end in a repetition, so the
// node is worth at least a draw. Only reversible plies count, and only
// positions inside the tree (`ply` plies from the root).
inline bool upcomingRepetition(const ChessBoardNode& n, int ply) {
    int reach = n.halfMoveClock < ply - 1 ? n.halfMoveClock : ply - 1;
    if (reach > int(n.historyCount)) reach = int(n.historyCount);
    // An odd distance: the same side as after our move. One ply back is the
    // opponent's own move, which we cannot undo.
    for (int i = 3; i <= reach; i += 2) {
        const ReversibleMove* m = findReversibleMove(n.hashKey ^ n.historyKey[n.historyCount - i]);
        if (m && m->color == n.side && !(m->between & n.bbOccupied)) return true;
    }
    return false;
}

// Picker scores of the two killer moves of a ply; late-move reductions spare them.
constexpr int SCORE_KILLER_0 = 45010;
constexpr int SCORE_KILLER_1 = 45000;
inline bool isKillerScore(int score) { return score == SCORE_KILLER_0 || score == SCORE_KILLER_1; }

inline bool isTactical(ChessMove m) {
    return m.capture() != 0 || m.promotion() == QUEEN;
}

// Captures and queen promotions come before every quiet move: the most
// valuable victim first, the cheapest attacker among equal victims.
constexpr int SCORE_TACTICAL = 50000;
constexpr int VICTIM_WEIGHT = 16;  // above any difference of attackers

inline int tacticalScore(ChessMove m) {
    int s = SCORE_TACTICAL + VICTIM_WEIGHT * PieceCaptureValue[m.capture()] - PieceCaptureValue[m.piece()];
    if (m.promotion()) s += VICTIM_WEIGHT * PieceCaptureValue[m.promotion()];
    return s;
}

// A capture that may lose material: worth asking the exchange evaluation.
inline bool isLosingCandidate(ChessMove m) {
    return PieceCaptureValue[m.capture()] < PieceCaptureValue[m.piece()];
}

// History pruning: at `depthPlies` of depth, a quiet move with this history
// (plain and continuations together) has failed so often elsewhere that it
// is not tried.
inline bool historyPrunes(int depthPlies, int history) {
    return depthPlies <= SearchParameters::HISTORY_PRUNING_MAX_DEPTH &&
           history < -SearchParameters::HISTORY_PRUNING_PER_PLY * depthPlies;
}

// Half moves without a capture or a pawn move after which the game is drawn.
constexpr int FIFTY_MOVE_PLIES = 100;

// Ranks (from 0) a pawn reaches one step before promoting: black's and white's seventh.
inline bool isRankBeforePromotion(int rank) { return rank == 1 || rank == 6; }

// The network's values, and every corrected evaluation, stay below the
// tablebase and mate scores.
constexpr int NETWORK_EVAL_LIMIT = TB_WIN_BOUND - 1;

inline int Search::staticEvaluation(int ply, int alpha, int beta, bool lazy) {
    if (network) {
        // Few training positions show the endings that material alone decides;
        // the hand-crafted knowledge of them holds for the network too.
        const int v = withEndGameKnowledge(node, accumulators.evaluate(ply, node));
        return v > NETWORK_EVAL_LIMIT ? NETWORK_EVAL_LIMIT : v < -NETWORK_EVAL_LIMIT ? -NETWORK_EVAL_LIMIT : v;
    }
    return evaluate(node, tuned->weights, alpha, beta, lazy);
}

inline int Search::correctedEvaluation(int raw) const {
    const int v = correction.corrected(node, raw);
    return v > NETWORK_EVAL_LIMIT ? NETWORK_EVAL_LIMIT : v < -NETWORK_EVAL_LIMIT ? -NETWORK_EVAL_LIMIT : v;
}

inline Search::QuietRows Search::quietRows() {
    QuietRows rows{historyScore[node.side], {}};
    for (int back = 1; back <= ContinuationHistory::PLIES_BACK; back++)
        rows.follow[back - 1] = node.undoCount >= unsigned(back)
                                    ? continuation.row(back, int(node.side), node.undo[node.undoCount - back].move)
                                    : nullptr;
    return rows;
}

// A quiet move's history: its plain one and its continuations' together.
inline int quietHistory(const Search::QuietRows& rows, ChessMove m) {
    const int i = historyIndex(m);
    int h = rows.history[i];
    for (const i16* f : rows.follow)
        if (f) h += f[i];
    return h;
}

inline double microsecondsSince(const struct timeval& start) {
    struct timeval now;
    gettimeofday(&now, nullptr);
    return double(now.tv_sec - start.tv_sec) * 1000000.0 + double(now.tv_usec - start.tv_usec);
}
