// Tapered static evaluation: every term is scored for the middlegame and the
// endgame from white's point of view, and the two sums are blended by the
// non-pawn material left on the board.
#include "eval/Evaluate.h"

#include "board/PieceSquareTables.h"
#include "eval/EvalContext.h"
#include "eval/EvalWeights.h"

void evalMaterial(const ChessBoardNode& node, EvalContext& ctx) {
    for (int c = BLACK; c <= WHITE; c++) {
        ctx.adjustedMaterial[c] = node.material[c];
        if (node.pieceCount(c, BISHOP) >= 2) ctx.adjustedMaterial[c] += EVAL_BISHOP_PAIR;
        if (node.pieceCount(c, PAWN) == 0) ctx.adjustedMaterial[c] -= EVAL_NO_PAWNS;
    }

    const i32 materialBalance = ctx.adjustedMaterial[WHITE] - ctx.adjustedMaterial[BLACK];
    ctx.endScore = node.pstEnd[WHITE] - node.pstEnd[BLACK] + materialBalance;
    ctx.midScore = node.pstMid[WHITE] - node.pstMid[BLACK] + materialBalance;

    if (node.side == WHITE) {
        ctx.midScore += TEMPO_BONUS[0];
        ctx.endScore += TEMPO_BONUS[1];
    } else {
        ctx.midScore -= TEMPO_BONUS[0];
        ctx.endScore -= TEMPO_BONUS[1];
    }
}

int evaluate(const ChessBoardNode& node, int alpha, int beta, bool lazy) {
    int scale = FULL_SCALE;
    if (node.gamePhase >= PHASE_ENDGAME) {
        int drawScore;
        if (evalEndGames(node, drawScore, scale)) return drawScore;
    }

    if (lazy) {
        int m = node.material[WHITE] - node.material[BLACK];
        if (node.side == BLACK) m = -m;
        if (m + LAZY_EVAL_MARGIN <= alpha || m - LAZY_EVAL_MARGIN >= beta) return m;
    }

    EvalContext ctx;
    evalMaterial(node, ctx);
    evalBlockedPieces(node, ctx);
    evalPawnStructure(node, ctx);
    evalPieces(node, ctx);
    evalKingSafety(node, ctx);

    // Promoted pieces can push the phase past its full value; both weights stay in 0..maxGamePhase.
    const i32 phaseSum = node.phaseMaterial[BLACK] + node.phaseMaterial[WHITE];
    const i32 phase = phaseSum > maxGamePhase ? maxGamePhase : (phaseSum < 0 ? 0 : phaseSum);
    i32 score = ((maxGamePhase - phase) * ctx.endScore + phase * ctx.midScore) / maxGamePhase;
    if (scale != FULL_SCALE) score = score * scale / FULL_SCALE;
    return node.side == WHITE ? score : -score;
}
