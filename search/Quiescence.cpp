// Captures (or, right after a check, every evasion) until the position is quiet.
#include "search/SearchHelpers.h"

int Search::search_quiescent(int ply, int alpha, int beta, bool pvNode, bool checks) {
    ChessBoardNode& n = node;
    pvLine[ply].clear();
    if (!checkSearchTime() || ply >= MAX_PLY - 1) return drawValue[n.side];
    // The captures are searched plies too: a one-ply search reaches ply 1.
    if (ply > selDepth) selDepth = ply;

    const ChessMoveUndo& self = n.undo[n.undoCount];
    const bool evasions = checks && self.inCheck == 1;
    const u8 nullWindow = self.nullWindow;
    ChessMoveOrder& order = moveOrder[ply];
    ChessMoveSort* list = order.moves;
    unsigned count;

    if (evasions) {
        if (insufficientMaterial(n)) return drawValue[n.side];
        if (n.halfMoveClock >= 100) {
            // Fifty moves: a draw unless this very position is mate.
            if (!n.inCheck() || countLegalMoves() != 0) return drawValue[n.side];
        }
        if (isRepetition(n)) return drawValue[n.side];
        count = n.generateKingEvasion(list);
        order.count = count;
        orderMoves_quiescent_checks(list, count, emptyMove, ply);
    } else {
        int standPat = evaluate(n, alpha, beta, !pvNode);
        if (standPat > alpha) {
            if (standPat >= beta) return standPat;
            alpha = standPat;
        }
        count = n.generateMovesC(list);
        order.count = count;
        orderMoves_quiescent(list, count, emptyMove, ply);
    }

    const bool childChecks = checks && !evasions;
    int searched = 0;
    for (unsigned i = 0; i < count; i++) {
        // Once stopped, the remaining moves would only count nodes.
        if (stopSearch != STOP_NONE) return alpha;
        const ChessMove move = list[i].move;
        if (!evasions && list[i].score <= 2000 && staticExchangeEvaluation(move) < 0) continue;
        n.makeMove(move);
        if (moverKingAttacked(n)) {
            n.unMakeMove(move);
            continue;
        }
        countNode();
        ChessMoveUndo& child = n.undo[n.undoCount];
        child.inCheck = n.inCheck() ? 1 : 0;
        child.nullWindow = nullWindow;
        int score = -search_quiescent(ply + 1, -beta, -alpha, pvNode, childChecks);
        n.unMakeMove(move);
        if (score > alpha) {
            if (score >= beta) return score;
            pvLine[ply].extend(move, score, pvLine[ply + 1]);
            alpha = score;
        }
        searched++;
    }

    if (evasions && searched == 0) {
        pvLine[ply].clear();
        return ply - MATE_SCORE;
    }
    return alpha;
}
