// Staged move picker and the list scorers that order moves for the search.
#include <cstring>

#include "search/SearchHelpers.h"
#include "search/SearchParameters.h"

namespace {

constexpr int SCORE_HASH_MOVE = 100000;
// Quiet moves score this plus their history, the plain one and two
// continuations, each within +-HISTORY_MAX.
constexpr int QUIET_HISTORY_MAX = (1 + ContinuationHistory::PLIES_BACK) * SearchParameters::HISTORY_MAX;
constexpr int SCORE_QUIET = -10000;
// Above every history score, below the killers.
constexpr int SCORE_COUNTER_MOVE = SCORE_QUIET + QUIET_HISTORY_MAX + 1;
static_assert(SCORE_COUNTER_MOVE < SCORE_KILLER_1, "the killers come before the counter move");
// Postponed captures fill the list from the top; the slots below this one stay
// free for the quiet moves generated later (no position has more than 218
// legal moves). A capture that finds no free slot is simply tried at once.
constexpr unsigned LOWEST_PARKING_SLOT = 220;
// A quiet under-promotion among the quiescence captures: after all of them.
constexpr int SCORE_UNDERPROMOTION = -1;

}  // namespace

// The exchange sort is kept on purpose: the order of equal scores it yields is
// part of the engine's deterministic move order.
void Search::sortMoves(ChessMoveSort* list, unsigned count) {
    // After pass i the first i + 1 entries stand in falling order. Equal scores may change places:
    // 5a, 5b, 7 becomes 7, 5b, 5a, because the 7 swaps with 5a and the strict comparison then
    // leaves 5b ahead.
    for (unsigned i = 1; i < count; i++)
        for (unsigned j = 0; j < i; j++)
            if (list[i].score > list[j].score) {
                ChessMoveSort t = list[i];
                list[i] = list[j];
                list[j] = t;
            }
}

// One selection step: the best entry, the first among equals, trades places with the front one, so
// the rest does not keep its order. Returns the slot it came from, and 0 for an empty list too.
unsigned Search::swapBestMove(ChessMoveSort* list, unsigned count) {
    if (count == 0) return 0;
    unsigned best = 0;
    for (unsigned i = 1; i < count; i++)
        if (list[i].score > list[best].score) best = i;
    ChessMoveSort t = list[0];
    list[0] = list[best];
    list[best] = t;
    return best;
}

void Search::clearKillerMoves() { std::memset(killerMoves, 0, sizeof(killerMoves)); }

void Search::ageHistory() {
    for (auto& side : historyScore)
        for (i32& h : side) h /= SearchParameters::HISTORY_AGING_DIVISOR;
}

namespace {

// Pulls the entry toward +-HISTORY_MAX: big scores move less, so none runs away.
template <typename Entry>
inline void gravity(Entry& h, int bonus) {
    // At half of HISTORY_MAX a bonus of 100 adds 50 and one of -100 takes away 150; at HISTORY_MAX
    // a positive bonus adds nothing. The bound holds while the bonus itself stays within
    // +-HISTORY_MAX.
    const int magnitude = bonus < 0 ? -bonus : bonus;
    h = Entry(h + bonus - h * magnitude / SearchParameters::HISTORY_MAX);
}

}  // namespace

// The node must stand at the position the best move was searched from, with that move taken back:
// the history rows, the previous move and xside are all read from it.
void Search::updateQuietStats(ChessMove best, const ChessMove* tried, int triedCount, int depth, int ply) {
    updateKillerMoves(best, ply);
    // Whole plies: a depth of 14 units counts as 3. At 0 to 3 units the bonus is 0, yet the killer
    // and the counter move are still set.
    const int plies = depth / ONE_PLY;
    int bonus = SearchParameters::HISTORY_BONUS_PER_PLY_SQUARED * plies * plies +
                SearchParameters::HISTORY_BONUS_PER_PLY * plies;
    if (bonus > SearchParameters::HISTORY_BONUS_MAX) bonus = SearchParameters::HISTORY_BONUS_MAX;
    const QuietRows rows = quietRows();
    auto reward = [&](ChessMove m, int b) {
        const int i = historyIndex(m);
        gravity(rows.history[i], b);
        for (i16* f : rows.follow)
            if (f) gravity(f[i], b);
    };
    reward(best, bonus);
    // The best move may be among the tried ones; a penalty would undo its reward.
    for (int i = 0; i < triedCount; i++)
        if (tried[i] != best) reward(tried[i], -bonus);
    // xside made the previous move, so the reply is filed under the side it answers; getNextMove
    // looks it up by the same pair.
    const ChessMove previous = previousMove();
    if (!previous.isEmpty()) counterMoves[node.xside][historyIndex(previous)] = best;
}

// The comparison keeps the two slots different: storing the first killer again would copy it into
// both and lose the second. The second killer, stored again, trades places with the first.
void Search::updateKillerMoves(ChessMove move, int ply) {
    if (killerMoves[ply][0] != move) {
        killerMoves[ply][1] = killerMoves[ply][0];
        killerMoves[ply][0] = move;
    }
}

void Search::orderMovesCaptures(ChessMoveSort* list, unsigned count) {
    for (unsigned i = 0; i < count; i++)
        list[i].score = isTactical(list[i].move) ? tacticalScore(list[i].move) : SCORE_QUIET;
    sortMoves(list, count);
}

// getNextMove uses this for evasions, where captures, killers and quiet moves share one list. The
// counter move gets no score of its own here, unlike in STAGE_GENERATE_QUIETS.
void Search::orderMoves(ChessMoveSort* list, unsigned count, int ply) {
    const QuietRows rows = quietRows();
    for (unsigned i = 0; i < count; i++) {
        ChessMove m = list[i].move;
        if (isTactical(m))
            list[i].score = tacticalScore(m);
        else if (m == killerMoves[ply][0])
            list[i].score = SCORE_KILLER_0;
        else if (m == killerMoves[ply][1])
            list[i].score = SCORE_KILLER_1;
        else
            list[i].score = SCORE_QUIET + quietHistory(rows, m);
    }
    sortMoves(list, count);
}

// Captures in the quiescence search: winning or equal trades by value, the
// doubtful ones (checked by exchange evaluation later) below them, and quiet
// under-promotions last.
void Search::orderQuiescenceCaptures(ChessMoveSort* list, unsigned count) {
    // SCORE_DOUBTFUL_CAPTURE is also a mark: quiescence runs the exchange evaluation only for
    // scores at or below it, and only when the move's turn comes, so an earlier cutoff saves the
    // work.
    for (unsigned i = 0; i < count; i++) {
        ChessMove m = list[i].move;
        if (!isTactical(m))
            list[i].score = SCORE_UNDERPROMOTION;
        else if (isLosingCandidate(m))
            list[i].score = SearchParameters::SCORE_DOUBTFUL_CAPTURE;
        else
            list[i].score = tacticalScore(m);
    }
    sortMoves(list, count);
}

void Search::orderQuiescenceEvasions(ChessMoveSort* list, unsigned count) {
    const QuietRows rows = quietRows();
    for (unsigned i = 0; i < count; i++) {
        ChessMove m = list[i].move;
        list[i].score = isTactical(m) ? tacticalScore(m) : SCORE_QUIET + quietHistory(rows, m);
    }
    sortMoves(list, count);
}

// Hands out one move per call and returns the stage it came from; on STAGE_DONE nothing was
// written to out. A break goes round the loop into the stage just set. The caller sets the first
// stage and hashMove, keeps order between calls, and brings the node back to the same position
// before each.
int Search::getNextMove(ChessMoveOrder& order, ChessMoveSort& out, int ply) {
    ChessMoveSort* moves = order.moves;
    for (;;) {
        switch (order.stage) {
        case STAGE_HASH_MOVE:
        case STAGE_EVASION_HASH_MOVE: {
            int from = order.stage;
            // Relies on each hash stage being followed in the enum by the stage that generates its
            // moves.
            order.stage = from + 1;
            if (node.validMove(order.hashMove)) {
                out.move = order.hashMove;
                out.score = SCORE_HASH_MOVE;
                return from;
            }
            // A table move that does not fit this position is forgotten, so the later comparisons
            // skip nothing on its account.
            order.hashMove = emptyMove;
            break;
        }
        case STAGE_GENERATE_CAPTURES: {
            order.badIndex = MAX_LIST_MOVES - 1;
            order.index = 0;
            order.count = node.generateMovesC(moves);
            if (order.count == 0) {
                order.stage = STAGE_KILLER_0;
                break;
            }
            orderMovesCaptures(moves, order.count);
            order.stage = STAGE_GOOD_CAPTURES;
            [[fallthrough]];
        }
        case STAGE_GOOD_CAPTURES:
            while (order.index < order.count) {
                ChessMoveSort e = moves[order.index++];
                if (isLosingCandidate(e.move) && staticExchangeEvaluation(e.move) < 0) {
                    // Postponed until every quiet move has had its turn.
                    if (order.badIndex >= LOWEST_PARKING_SLOT) {
                        moves[order.badIndex--] = e;
                        continue;
                    }
                }
                // Tested after the parking, so a losing hash move may be parked;
                // STAGE_BAD_CAPTURES skips it there.
                if (e.move == order.hashMove) continue;
                out = e;
                return STAGE_GOOD_CAPTURES;
            }
            order.stage = STAGE_KILLER_0;
            break;
        case STAGE_KILLER_0:
        case STAGE_KILLER_1: {
            int slot = order.stage - STAGE_KILLER_0;
            order.stage++;
            ChessMove k = killerMoves[ply][slot];
            // The killer may have been stored at another node of this ply, so it has to be checked
            // against this position.
            if (k != order.hashMove && node.validMove(k)) {
                out.move = k;
                out.score = slot == 0 ? SCORE_KILLER_0 : SCORE_KILLER_1;
                return STAGE_KILLER_0 + slot;
            }
            break;
        }
        case STAGE_GENERATE_QUIETS: {
            // Every capture has been read by now, so order.index equals order.count and the quiet
            // moves land where reading goes on: after 5 captures, 30 quiet moves fill slots 5 to
            // 34 and count becomes 35.
            unsigned n = node.generateMovesNC(moves + order.count);
            if (n == 0) {
                order.stage = STAGE_BAD_CAPTURES;
                // From here count is a lower limit, not a length: parked captures are read from
                // the top slot down, in the order they were parked. With two of them in slots T
                // and T - 1, badIndex is T - 2 and reading stops there; with none, index equals
                // count at once.
                order.count = order.badIndex;
                order.index = MAX_LIST_MOVES - 1;
                break;
            }
            const QuietRows rows = quietRows();
            const ChessMove previous = previousMove();
            const ChessMove counter =
                previous.isEmpty() ? ChessMove() : counterMoves[node.xside][historyIndex(previous)];
            ChessMoveSort* fresh = moves + order.count;
            for (unsigned i = 0; i < n; i++)
                fresh[i].score = fresh[i].move == counter ? SCORE_COUNTER_MOVE
                                                          : SCORE_QUIET + quietHistory(rows, fresh[i].move);
            order.count += n;
            order.stage = STAGE_QUIETS;
            [[fallthrough]];
        }
        case STAGE_QUIETS:
            while (order.index < order.count) {
                // The best remaining one on demand: a cutoff usually comes
                // early, and the rest never needs sorting.
                swapBestMove(moves + order.index, order.count - order.index);
                ChessMoveSort e = moves[order.index++];
                if (e.move == order.hashMove || e.move == killerMoves[ply][0] || e.move == killerMoves[ply][1])
                    continue;
                out = e;
                return STAGE_QUIETS;
            }
            order.stage = STAGE_BAD_CAPTURES;
            order.count = order.badIndex;
            order.index = MAX_LIST_MOVES - 1;
            break;
        case STAGE_BAD_CAPTURES:
            while (order.index > order.count) {
                ChessMoveSort e = moves[order.index--];
                if (e.move == order.hashMove) continue;
                out = e;
                return STAGE_BAD_CAPTURES;
            }
            order.stage = STAGE_DONE;
            return STAGE_DONE;
        case STAGE_GENERATE_EVASIONS: {
            order.count = node.generateKingEvasion(moves);
            if (order.count == 0) {
                order.stage = STAGE_DONE;
                return STAGE_DONE;
            }
            orderMoves(moves, order.count, ply);
            // The best evasion is handed out right here under this stage's own code, so the rest
            // starts at slot 1. If it is the hash move, which was already returned, STAGE_EVASIONS
            // simply goes on from there.
            order.index = 1;
            order.stage = STAGE_EVASIONS;
            if (moves[0].move != order.hashMove) {
                out = moves[0];
                return STAGE_GENERATE_EVASIONS;
            }
            [[fallthrough]];
        }
        case STAGE_EVASIONS:
            while (order.index < order.count) {
                ChessMoveSort e = moves[order.index++];
                if (e.move == order.hashMove) continue;
                out = e;
                return STAGE_EVASIONS;
            }
            order.stage = STAGE_DONE;
            return STAGE_DONE;
        default:
            return STAGE_DONE;
        }
    }
}
