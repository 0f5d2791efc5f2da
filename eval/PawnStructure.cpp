// Pawn structure: doubled, isolated, backward and passed pawns, and the
// squares each side's pawns attack (which piece mobility leaves out).
#include <cstdlib>

#include "board/BitBoards.h"
#include "board/BitCount.h"
#include "eval/EvalContext.h"
#include "eval/EvalWeights.h"

namespace {

inline u64 fillUp(u64 b) {
    b |= b << 8;
    b |= b << 16;
    b |= b << 32;
    return b;
}

inline u64 fillDown(u64 b) {
    b |= b >> 8;
    b |= b >> 16;
    b |= b >> 32;
    return b;
}

// Squares on and ahead of b, seen from colour c.
template <int c>
inline u64 fillForward(u64 b) { return c == WHITE ? fillUp(b) : fillDown(b); }
template <int c>
inline u64 fillBackward(u64 b) { return c == WHITE ? fillDown(b) : fillUp(b); }
template <int c>
inline u64 stepForward(u64 b) { return c == WHITE ? b << 8 : b >> 8; }

inline int kingDistance(int a, int b) {
    const int df = std::abs(squareFile(a) - squareFile(b));
    const int dr = std::abs(squareRank(a) - squareRank(b));
    return df > dr ? df : dr;
}

// Scores the pawns of colour c and gathers their attacks.
template <int c>
inline void evalPawnsOf(const ChessBoardNode& node, EvalContext& ctx) {
    constexpr int e = c ^ 1;
    const u64 own = node.bbPiece[c][PAWN];
    const u64 enemy = node.bbPiece[e][PAWN];
    const int ownKing = node.kingSquare[c] & 63;
    const int enemyKing = node.kingSquare[e] & 63;

    u64 attacks = 0;
    u64 pawns = own;
    while (pawns) {
        const int s = popLsb(pawns);
        const u64 square = bbMask[s];
        // Empty for a pawn standing on its last rank.
        const u64 stop = stepForward<c>(square);
        attacks |= bbPawnAttack[c][s];

        const bool doubled = (fillForward<c>(stop) & own) != 0;
        if (doubled) ctx.add(TERM_PAWNS, c, W_DOUBLED_PAWN, -1);
        const bool isolated = (bbFileAround[squareFile(s)] & own) == 0;
        if (isolated) ctx.add(TERM_PAWNS, c, W_ISOLATED_PAWN, -1);

        const bool free = (fillForward<c>(bbPawnAttack[c][s] | stop) & enemy) == 0;
        if (free) {
            if (doubled) continue;
            const int r = c == WHITE ? squareRank(s) : 7 - squareRank(s);
            const int w = W_PASSED_PAWN + r;
            ctx.add(TERM_PASSED, c, w);
            // Halved bonuses: whole units for the node, halves for the tuner.
            const i32 halfMid = (*ctx.weights)[w][MG] >> 1, halfEnd = (*ctx.weights)[w][EG] >> 1;
            if (stop & node.bbColor[e]) {
                ctx.addScore(TERM_PASSED, c, -halfMid, -halfEnd);
                ctx.count(w, c, -0.5f);
            }
            ctx.add(TERM_PASSED, c, W_PASSED_KING_DISTANCE, kingDistance(enemyKing, s) - kingDistance(ownKing, s) + 1);
            if (bbPawnAttack[e][s] & own) {
                ctx.addScore(TERM_PASSED, c, halfMid, halfEnd);
                ctx.count(w, c, 0.5f);
            }
        } else if (!isolated && stop) {
            const int t = lsb(stop);
            // The squares beside the pawn and everything behind them.
            const u64 support = fillBackward<c>(bbPawnAttack[e][t]);
            if ((support & own) == 0 && (bbPawnAttack[c][t] & enemy)) ctx.add(TERM_PAWNS, c, W_BACKWARD_PAWN, -1);
        }
    }
    ctx.pawnAttacks[c] = attacks;
}

}  // namespace

void evalPawnStructure(const ChessBoardNode& node, EvalContext& ctx) {
    evalPawnsOf<WHITE>(node, ctx);
    evalPawnsOf<BLACK>(node, ctx);
}
