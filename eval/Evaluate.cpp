// Tapered static evaluation: every term is scored for the middlegame and the
// endgame from white's point of view, and the two sums are blended by the
// non-pawn material left on the board.
#include "eval/Evaluate.h"

#include <cstring>

#include "board/BitCount.h"
#include "board/PieceSquareTables.h"
#include "eval/EvalContext.h"
#include "eval/EvalWeights.h"

// Has to run before the other terms: it zeroes the two running sums and sets each side's
// adjustedMaterial, which king safety reads as the attacker's strength.
void evalMaterial(const ChessBoardNode& node, EvalContext& ctx) {
    ctx.midScore = ctx.endScore = 0;
    for (int c = BLACK; c <= WHITE; c++) {
        ctx.adjustedMaterial[c] = node.material[c];
        for (int t = PAWN; t <= QUEEN; t++) ctx.add(TERM_MATERIAL, c, W_MATERIAL + t, node.pieceCount(c, t));
        // Two or more bishops earn the pair once, whatever the colour of their squares.
        if (node.pieceCount(c, BISHOP) >= 2) {
            ctx.adjustedMaterial[c] += SCALE_BISHOP_PAIR;
            ctx.add(TERM_MATERIAL, c, W_BISHOP_PAIR);
        }
        if (node.pieceCount(c, PAWN) == 0) {
            ctx.adjustedMaterial[c] -= SCALE_NO_PAWNS;
            ctx.add(TERM_MATERIAL, c, W_NO_PAWNS, -1);
        }
        // The node keeps the piece-square sums; only a trace needs them square by square.
        ctx.addScore(TERM_PIECE_SQUARE, c, node.pstMid[c], node.pstEnd[c]);
        // The scores are already in, so this only counts uses. Black's squares are flipped to
        // white's view, to reach the same weight its table entry was filled from.
        if (ctx.trace) [[unlikely]] {
            u64 pieces = node.bbColor[c];
            while (pieces) {
                const int s = popLsb(pieces);
                ctx.count(pieceSquareIndex(node.pieceAt[s], c == WHITE ? s : s ^ 56), c, 1);
            }
        }
    }
    ctx.add(TERM_TEMPO, node.side, W_TEMPO);
}

namespace {

// Tries the short answers first: a drawn ending, then the lazy exit, and only then the terms.
// alpha and beta matter to the lazy exit alone.
int evaluateWith(const ChessBoardNode& node, const EvalWeights& weights, int alpha, int beta, bool lazy,
                 EvalTrace* trace) {
    int scale = FULL_SCALE;
    if (node.gamePhase >= PHASE_ENDGAME) {
        int drawScore;
        if (evalEndGames(node, drawScore, scale)) {
            if (trace) trace->scale = 0;
            return drawScore;
        }
    }

    if (lazy) {
        int m = node.material[WHITE] - node.material[BLACK];
        if (node.side == BLACK) m = -m;
        // With a window of 0..50, a balance of 350 or more, or of -300 or less, is returned at
        // once; 349 goes on to the full evaluation.
        if (m + LAZY_EVAL_MARGIN <= alpha || m - LAZY_EVAL_MARGIN >= beta) return m;
    }

    EvalContext ctx;
    ctx.weights = &weights;
    ctx.trace = trace;
    evalMaterial(node, ctx);
    evalBlockedPieces(node, ctx);
    evalPawnStructure(node, ctx);
    evalPieces(node, ctx);
    // Reads adjustedMaterial and the attack sets from ctx, so it must come after the calls that
    // fill them.
    evalKingSafety(node, ctx);
    evalThreats(node, ctx);

    // Promoted pieces can push the phase past its full value; both weights stay in 0..maxGamePhase.
    const i32 phaseSum = node.phaseMaterial[BLACK] + node.phaseMaterial[WHITE];
    const i32 phase = phaseSum > maxGamePhase ? maxGamePhase : (phaseSum < 0 ? 0 : phaseSum);
    // With phase 6, midScore 40 and endScore 100 this gives (18 * 100 + 6 * 40) / 24 = 85. The
    // division truncates towards zero, so mirrored positions get exactly opposite scores.
    i32 score = ((maxGamePhase - phase) * ctx.endScore + phase * ctx.midScore) / maxGamePhase;
    if (scale != FULL_SCALE) score = score * scale / FULL_SCALE;
    if (trace) {
        trace->midScore = ctx.midScore;
        trace->endScore = ctx.endScore;
        trace->phase = phase;
        trace->scale = scale;
    }
    return node.side == WHITE ? score : -score;
}

}  // namespace

int evaluate(const ChessBoardNode& node, const EvalWeights& weights, int alpha, int beta, bool lazy) {
    return evaluateWith(node, weights, alpha, beta, lazy, nullptr);
}

int traceEvaluation(const ChessBoardNode& node, const EvalWeights& weights, EvalTrace& trace) {
    std::memset(&trace, 0, sizeof trace);
    // Set in advance because a drawn ending returns before the blend records the phase; on the
    // full path evaluateWith writes it again.
    trace.phase = node.phaseMaterial[BLACK] + node.phaseMaterial[WHITE];
    if (trace.phase > maxGamePhase) trace.phase = maxGamePhase;
    trace.score = evaluateWith(node, weights, 0, 0, false, &trace);
    trace.white = node.side == WHITE ? trace.score : -trace.score;
    return trace.score;
}
