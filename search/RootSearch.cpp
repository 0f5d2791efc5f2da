// The root of one iteration, its move order, and re-seeding the table with
// the last principal variation.
#include "search/SearchHelpers.h"

namespace {

constexpr int SCORE_PREVIOUS_BEST = 100000;

}  // namespace

bool Search::rootMoveSkipped(ChessMove move) const {
    const int excluded = excludedCount < MAX_MULTIPV ? excludedCount : MAX_MULTIPV;
    for (int i = 0; i < excluded; i++)
        if (excludedMoves[i] == move) return true;
    if (limits.searchMoveCount == 0) return false;
    const u32 allowed = limits.searchMoveCount < u32(MAX_LIST_MOVES) ? limits.searchMoveCount : u32(MAX_LIST_MOVES);
    for (u32 i = 0; i < allowed; i++)
        if (limits.searchMoves[i] == move) return false;
    return true;
}

int Search::orderRootMoves(ChessMoveSort* list, unsigned count, int ply) {
    ChessBoardNode& n = node;
    unsigned legal = 0;
    for (unsigned i = 0; i < count; i++) {
        const ChessMove move = list[i].move;
        // Moves skipped now stay in the list: other lines may search them.
        n.makeMove(move);
        if (moverKingAttacked(n)) {
            list[i].score = -MATE_SCORE;
        } else {
            noteMove(ply + 1, move);
            ChessMoveUndo& child = n.undo[n.undoCount];
            child.inCheck = n.inCheck() ? 1 : 0;
            int score = -quiescence(ply + 1, -MATE_SCORE, MATE_SCORE, 1, 0);
            if (move == lastPV.moves[0].move) score = SCORE_PREVIOUS_BEST;
            list[i].score = score;
            legal++;
        }
        n.unMakeMove(move);
    }
    sortMoves(list, count);
    return int(legal);
}

void Search::reorderRootMoves(ChessMoveSort* list, unsigned count, ChessMove best) {
    // Insertion sort, stable: equal node counts keep their order.
    for (unsigned i = 1; i < count; i++) {
        const ChessMoveSort e = list[i];
        const u64 effort = rootMoveNodes[i];
        unsigned j = i;
        for (; j > 0 && list[j - 1].move != best &&
               (e.move == best || rootMoveNodes[j - 1] < effort);
             j--) {
            list[j] = list[j - 1];
            rootMoveNodes[j] = rootMoveNodes[j - 1];
        }
        list[j] = e;
        rootMoveNodes[j] = effort;
    }
}

int Search::searchRoot(int alpha, int beta, int depth) {
    ChessBoardNode& n = node;
    forcedMove = NOT_FORCED;
    rootDepth = depth;
    const bool inCheck = n.inCheck();
    // 1. The root's own state: whether it is in check, and its evaluation for the plies below.
    ChessMoveUndo& self = n.undo[n.undoCount];
    self.inCheck = inCheck ? 1 : 0;
    stack[0].staticEval =
        inCheck ? EVAL_NONE : correctedEvaluation(staticEvaluation(0, -INFINITE_SCORE, INFINITE_SCORE, false));

    // 2. Root order kept: built once a search, every move at once, ordered by
    // a quiescence search each with the last iteration's best first (illegal
    // ones sink to the end; excluded ones stay, for the lines that search
    // them). After that, each first-line search reorders it: its best move
    // first, the others by the nodes their trees took (reorderRootMoves).
    ChessMoveOrder& order = moveOrder[0];
    ChessMoveSort* list = order.moves;
    if (!rootOrderKept) {
        unsigned generated;
        if (inCheck) {
            generated = n.generateKingEvasion(list);
        } else {
            generated = n.generateMovesC(list);
            generated += n.generateMovesNC(list + generated);
        }
        order.count = generated ? unsigned(orderRootMoves(list, generated, 0)) : 0;
        rootOrderKept = true;
    }
    const unsigned count = order.count;
    for (unsigned i = 0; i < count; i++) rootMoveNodes[i] = 0;

    pvLine[0].clear();
    int bound = HASH_UPPER;
    int legal = 0;
    const u64 key = n.hashKey;

    for (unsigned i = 0; i < count; i++) {
        if (stopSearch != STOP_NONE) return 0;
        // 3. The moves the root may choose, legal ones only.
        const ChessMove move = list[i].move;
        if (rootMoveSkipped(move)) continue;
        const u64 nodesBefore = nodes.load(std::memory_order_relaxed);
        n.makeMove(move);
        if (moverKingAttacked(n)) {
            n.unMakeMove(move);
            continue;
        }
        countNode();
        noteMove(1, move);
        if (sendSearchInfo) events->onSearchRootMove(move, legal + 1);

        const bool givesCheck = n.inCheck();
        ChessMoveUndo& child = n.undo[n.undoCount];
        child.inCheck = givesCheck ? 1 : 0;
        // 4. Extensions: checks and pawns reaching the seventh rank, one ply at most.
        int ext = givesCheck ? ONE_PLY : 0;
        if (move.piece() == PAWN) {
            int rank = squareRank(int(move.to()));
            if (isRankBeforePromotion(rank)) ext += ONE_PLY;
        }
        if (ext > ONE_PLY) ext = ONE_PLY;
        const int newDepth = depth - ONE_PLY + ext;

        // 5. The first move with the full window; the others with a null
        // window, searched again with the full one when they beat alpha.
        int score;
        if (legal == 0) {
            score = newDepth >= ONE_PLY ? -search(newDepth, -beta, -alpha, true, false, 1) : -quiescence(1, -beta, -alpha, 1, 1);
        } else {
            score = newDepth >= ONE_PLY ? -search(newDepth, -alpha - 1, -alpha, true, true, 1)
                                  : -quiescence(1, -alpha - 1, -alpha, 0, 1);
            if (score > alpha && score < beta) {
                score = newDepth >= ONE_PLY ? -search(newDepth, -beta, -alpha, true, false, 1)
                                      : -quiescence(1, -beta, -alpha, 1, 1);
            }
        }
        n.unMakeMove(move);
        if (stopSearch != STOP_NONE) return 0;
        rootMoveNodes[i] = nodes.load(std::memory_order_relaxed) - nodesBefore;

        // 6. A better move extends the root line; one past beta cuts.
        if (score <= alpha) {
            legal++;
            continue;
        }
        pvLine[0].extend(move, score, pvLine[1]);
        if (score >= beta) {
            table.store(key, move, score, depth, HASH_LOWER, 0);
            if (move.capture() == 0 && move.promotion() == 0 && !inCheck) updateKillerMoves(move, 0);
            if (excludedCount == 0) reorderRootMoves(list, count, move);
            return score;
        }
        bound = HASH_EXACT;
        alpha = score;
        legal++;
    }

    // 7. No legal move is mate or stalemate; a single one is forced.
    if (legal == 0) {
        forcedMove = FORCED_NO_MOVE;
        pvLine[0].clear();
        return inCheck ? -MATE_SCORE : DRAW_SCORE;
    }
    if (legal == 1) forcedMove = FORCED_ONLY_MOVE;
    table.store(key, pvLine[0].moves[0].move, alpha, depth, bound, 0);
    // The other lines' searches skip the first line's moves: only the first
    // line's effort orders the root.
    if (excludedCount == 0) reorderRootMoves(list, count, pvLine[0].count ? pvLine[0].moves[0].move : emptyMove);
    return alpha;
}

void Search::installLastPV(int depth) {
    ChessBoardNode& n = node;
    ChessMove made[MAX_LINE_MOVES];
    int madeCount = 0;
    int limit = depth < int(lastPV.count) ? depth : int(lastPV.count);
    if (limit > MAX_LINE_MOVES) limit = MAX_LINE_MOVES;
    for (int i = 0; i < limit; i++) {
        const ChessMove move = lastPV.moves[i].move;
        if (!n.validMove(move)) break;
        const u64 key = n.hashKey;
        n.makeMove(move);
        made[madeCount++] = move;
        if (moverKingAttacked(n)) break;
        // The entry keeps what it knows and gets the line's move; a missing
        // one comes back as a move alone, which bounds nothing.
        HashHit hit;
        if (!table.probe(key, 0, hit)) {
            table.store(key, move, 0, 0, HASH_NONE, 0);
        } else if (hit.move != move) {
            table.store(key, move, hit.score, hit.depth, hit.bound, 0, hit.eval);
        }
    }
    while (madeCount > 0) {
        madeCount--;
        n.unMakeMove(made[madeCount]);
    }
}
