// Pawn structure: doubled, isolated, backward and passed pawns, and the
// squares each side's pawns attack (which piece mobility leaves out).
#include <cstdlib>

#include "board/BitBoards.h"
#include "board/BitCount.h"
#include "eval/EvalContext.h"
#include "eval/EvalWeights.h"
#include "eval/TuneValues.h"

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

// Scores the pawns of colour c into mid/end from c's point of view.
template <int c>
inline void evalPawnsOf(const ChessBoardNode& node, u64& attacks, i32& mid, i32& end) {
    constexpr int e = c ^ 1;
    const u64 own = node.bbPiece[c][PAWN];
    const u64 enemy = node.bbPiece[e][PAWN];
    const int ownKing = node.kingSquare[c] & 63;
    const int enemyKing = node.kingSquare[e] & 63;

    u64 pawns = own;
    while (pawns) {
        const int s = popLsb(pawns);
        const u64 square = bbMask[s];
        // Empty for a pawn standing on its last rank.
        const u64 stop = stepForward<c>(square);
        attacks |= bbPawnAttack[c][s];

        const bool doubled = (fillForward<c>(stop) & own) != 0;
        if (doubled) {
            mid -= EVAL_DOUBLED_PAWN[0];
            end -= EVAL_DOUBLED_PAWN[1];
        }
        const bool isolated = (bbFileAround[squareFile(s)] & own) == 0;
        if (isolated) {
            mid -= EVAL_ISOLATED_PAWN[0];
            end -= EVAL_ISOLATED_PAWN[1];
        }

        const bool free = (fillForward<c>(bbPawnAttack[c][s] | stop) & enemy) == 0;
        if (free) {
            if (doubled) continue;
            const int r = c == WHITE ? squareRank(s) : 7 - squareRank(s);
            const i32 bonusMid = EVAL_PASSED_PAWN[r];
            const i32 bonusEnd = EVAL_PASSED_PAWN[8 + r];
            mid += bonusMid;
            end += bonusEnd;
            if (stop & node.bbColor[e]) {
                mid -= bonusMid >> 1;
                end -= bonusEnd >> 1;
            }
            end += kingDistance(enemyKing, s) - kingDistance(ownKing, s) + 1;
            if (bbPawnAttack[e][s] & own) {
                mid += bonusMid >> 1;
                end += bonusEnd >> 1;
            }
        } else if (!isolated && stop) {
            const int t = lsb(stop);
            // The squares beside the pawn and everything behind them.
            const u64 support = fillBackward<c>(bbPawnAttack[e][t]);
            if ((support & own) == 0 && (bbPawnAttack[c][t] & enemy)) {
                mid -= EVAL_BACKWARD_PAWN[0];
                end -= EVAL_BACKWARD_PAWN[1];
            }
        }
    }
}

}  // namespace

void evalPawnStructure(const ChessBoardNode& node, EvalContext& ctx) {
    i32 mid = 0, end = 0;
    ctx.pawnAttacks[WHITE] = 0;
    evalPawnsOf<WHITE>(node, ctx.pawnAttacks[WHITE], mid, end);
    ctx.midScore += mid;
    ctx.endScore += end;

    mid = end = 0;
    ctx.pawnAttacks[BLACK] = 0;
    evalPawnsOf<BLACK>(node, ctx.pawnAttacks[BLACK], mid, end);
    ctx.midScore -= mid;
    ctx.endScore -= end;
}
