// King safety, middlegame only: the pawn shield in front of a king on its
// first two ranks, and the enemy's attacks on the squares around it, weighed
// by how much material the enemy still has to press them home.
#include "board/BitBoards.h"
#include "board/BitCount.h"
#include "eval/EvalContext.h"
#include "eval/EvalWeights.h"

namespace {

constexpr int MAX_ATTACK_UNITS = 31;

// The three squares at either end of the back rank, where a castled king stands.
constexpr u64 CASTLED_SQUARES[2] = {0xe7ULL << 56, 0xe7ULL};

inline i32 shieldPenalty(int c, int k, u64 ownPawns) {
    const int file = squareFile(k);
    i32 penalty = 0;
    for (int f = file - 1; f <= file + 1; f++) {
        if (f < 0 || f > 7) continue;
        const u64 onFile = ownPawns & bbFile[f];
        int r = 0;
        if (onFile) r = c == WHITE ? squareRank(lsb(onFile)) : 7 - squareRank(63 - __builtin_clzll(onFile));
        penalty += EVAL_MISSING_PAWN_SHIELD[r];
    }
    return penalty;
}

// Safety of c's king from c's point of view (zero or negative unless the
// enemy's material is negative).
inline i32 kingSafety(const ChessBoardNode& node, const EvalContext& ctx, int c) {
    const int e = c ^ 1;
    const int k = node.kingSquare[c] & 63;
    const int relativeRank = c == WHITE ? squareRank(k) : 7 - squareRank(k);

    i32 shield = 0;
    if (relativeRank <= 1) shield = -shieldPenalty(c, k, node.bbPiece[c][PAWN]);

    const u64 zone = bbKingAttack[k];
    int units = KING_ATTACK_UNITS_KNIGHT * popCount(ctx.knightAttacks[e] & zone) +
                KING_ATTACK_UNITS_BISHOP * popCount(ctx.bishopAttacks[e] & zone) +
                KING_ATTACK_UNITS_ROOK * popCount(ctx.rookAttacks[e] & zone) +
                KING_ATTACK_UNITS_QUEEN * popCount(ctx.queenAttacks[e] & zone);
    if (units > MAX_ATTACK_UNITS) units = MAX_ATTACK_UNITS;

    i32 safety = (shield - king_attack_table[units]) * ctx.adjustedMaterial[e] / KING_SAFETY_MATERIAL_SCALE;
    if (!((CASTLED_SQUARES[c] >> k) & 1)) safety -= EVAL_UNCASTLED_KING;
    return safety;
}

}  // namespace

void evalKingSafety(const ChessBoardNode& node, EvalContext& ctx) {
    ctx.midScore += kingSafety(node, ctx, WHITE) - kingSafety(node, ctx, BLACK);
}
