// King safety, middlegame only: the pawn shield in front of a king on its
// first two ranks, and the enemy's attacks on the squares around it, weighed
// by how much material the enemy still has to press them home.
#include "board/BitBoards.h"
#include "board/BitCount.h"
#include "eval/EvalContext.h"
#include "eval/EvalWeights.h"

namespace {

// The three squares at either end of the back rank, where a castled king stands.
constexpr u64 CASTLED_SQUARES[2] = {0xe7ULL << 56, 0xe7ULL};

// Relative rank of the nearest own pawn on each file beside and on the king's (0: none), or -1 off the board.
inline void shieldRanks(int c, int k, u64 ownPawns, int ranks[3]) {
    const int file = squareFile(k);
    for (int i = 0; i < 3; i++) {
        const int f = file - 1 + i;
        ranks[i] = -1;
        if (f < 0 || f > 7) continue;
        const u64 onFile = ownPawns & bbFile[f];
        int r = 0;
        if (onFile) r = c == WHITE ? squareRank(lsb(onFile)) : 7 - squareRank(63 - __builtin_clzll(onFile));
        ranks[i] = r;
    }
}

// Safety of c's king, from c's point of view.
inline void kingSafety(const ChessBoardNode& node, EvalContext& ctx, int c) {
    const int e = c ^ 1;
    const int k = node.kingSquare[c] & 63;
    const int relativeRank = c == WHITE ? squareRank(k) : 7 - squareRank(k);
    // The enemy's material decides how much of the danger is real.
    const float pressure = float(ctx.adjustedMaterial[e]) / float(KING_SAFETY_MATERIAL_SCALE);

    i32 shield = 0;
    if (relativeRank <= 1) {
        int ranks[3];
        shieldRanks(c, k, node.bbPiece[c][PAWN], ranks);
        for (int r : ranks) {
            if (r < 0) continue;
            shield -= (*ctx.weights)[W_MISSING_PAWN_SHIELD + r][MG];
            ctx.count(W_MISSING_PAWN_SHIELD + r, c, -pressure);
        }
    }

    const u64 zone = bbKingAttack[k];
    int units = KING_ATTACK_UNITS_KNIGHT * popCount(ctx.knightAttacks[e] & zone) +
                KING_ATTACK_UNITS_BISHOP * popCount(ctx.bishopAttacks[e] & zone) +
                KING_ATTACK_UNITS_ROOK * popCount(ctx.rookAttacks[e] & zone) +
                KING_ATTACK_UNITS_QUEEN * popCount(ctx.queenAttacks[e] & zone);
    if (units > MAX_KING_ATTACK_UNITS) units = MAX_KING_ATTACK_UNITS;
    ctx.count(W_KING_ATTACK + units, c, -pressure);

    const i32 danger = (*ctx.weights)[W_KING_ATTACK + units][MG];
    ctx.addScore(TERM_KING_SAFETY, c, (shield - danger) * ctx.adjustedMaterial[e] / KING_SAFETY_MATERIAL_SCALE, 0);
    if (!((CASTLED_SQUARES[c] >> k) & 1)) ctx.add(TERM_KING_SAFETY, c, W_UNCASTLED_KING, -1);
}

}  // namespace

void evalKingSafety(const ChessBoardNode& node, EvalContext& ctx) {
    kingSafety(node, ctx, WHITE);
    kingSafety(node, ctx, BLACK);
}
