// Captures (or, in check, every evasion) until the position is quiet.
#include "search/SearchHelpers.h"
#include "search/SearchParameters.h"

int Search::quiescence(int ply, int alpha, int beta, bool pvNode, bool checks) {
    ChessBoardNode& n = node;
    pvLine[ply].clear();
    if (!checkSearchTime() || ply >= MAX_PLY - 1) return DRAW_SCORE;
    // The captures are searched plies too: a one-ply search reaches ply 1.
    if (ply > selDepth) selDepth = ply;

    const ChessMoveUndo& self = n.undo[n.undoCount];
    const bool evasions = self.inCheck == 1;
    ChessMoveOrder& order = moveOrder[ply];
    ChessMoveSort* list = order.moves;
    unsigned count;
    int standPat = -INFINITE_SCORE;

    // 1. Table probe: bounds cut outside principal lines.
    const u64 key = n.hashKey;
    HashHit hit;
    if (!pvNode && table.probe(key, ply, hit) &&
        (hit.bound == HASH_EXACT || (hit.bound == HASH_UPPER && hit.score <= alpha) ||
         (hit.bound == HASH_LOWER && hit.score >= beta)))
        return hit.score;
    const int alphaIn = alpha;

    // 2. In check every evasion is searched, after the draws; otherwise the
    // side to move may stand on the evaluation, and only captures follow.
    if (evasions) {
        if (insufficientMaterial(n)) return DRAW_SCORE;
        if (n.halfMoveClock >= FIFTY_MOVE_PLIES) {
            // Fifty moves: a draw unless this very position is mate.
            if (!n.inCheck() || countLegalMoves() != 0) return DRAW_SCORE;
        }
        if (isRepetition(n)) return DRAW_SCORE;
        count = n.generateKingEvasion(list);
        order.count = count;
        orderQuiescenceEvasions(list, count);
    } else {
        standPat = correctedEvaluation(staticEvaluation(ply, alpha, beta, !pvNode));
        if (standPat > alpha) {
            if (standPat >= beta) return standPat;
            alpha = standPat;
        }
        count = n.generateMovesC(list);
        order.count = count;
        orderQuiescenceCaptures(list, count);
    }

    const bool childChecks = checks && !evasions;
    // 3. Delta pruning: far below alpha, only a capture that gains a lot can matter.
    const bool deltaPrune = !evasions && n.gamePhase <= SearchParameters::DELTA_PRUNING_LAST_PHASE;
    int searched = 0;
    for (unsigned i = 0; i < count; i++) {
        // Once stopped, the remaining moves would only count nodes.
        if (stopSearch != STOP_NONE) return alpha;
        const ChessMove move = list[i].move;
        if (deltaPrune && move.promotion() == 0 &&
            standPat + PieceCaptureValue[move.capture()] + tuned->margins.delta <= alpha)
            continue;
        // 4. A capture that may lose material is skipped when the exchange loses.
        if (!evasions && list[i].score <= SearchParameters::SCORE_DOUBTFUL_CAPTURE &&
            staticExchangeEvaluation(move) < 0)
            continue;
        // 5. The move, legal ones only, with the full window: quiescence has no re-searches.
        n.makeMove(move);
        if (moverKingAttacked(n)) {
            n.unMakeMove(move);
            continue;
        }
        countNode();
        noteMove(ply + 1, move);
        ChessMoveUndo& child = n.undo[n.undoCount];
        child.inCheck = n.inCheck() ? 1 : 0;
        int score = -quiescence(ply + 1, -beta, -alpha, pvNode, childChecks);
        n.unMakeMove(move);
        if (stopSearch != STOP_NONE) return alpha;
        if (score > alpha) {
            if (score >= beta) {
                table.store(key, move, score, 0, HASH_LOWER, ply);
                return score;
            }
            pvLine[ply].extend(move, score, pvLine[ply + 1]);
            alpha = score;
        }
        searched++;
    }

    // 6. No evasion: mate. Otherwise the table learns the bound.
    if (evasions && searched == 0) {
        pvLine[ply].clear();
        return ply - MATE_SCORE;
    }
    table.store(key, pvLine[ply].moves[0].move, alpha, 0, alpha > alphaIn ? HASH_EXACT : HASH_UPPER, ply);
    return alpha;
}
