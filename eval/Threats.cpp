// Threats: enemy pieces that a cheaper piece attacks, and pieces left
// attacked with no defender. A pawn that forks or a knight on a rook wins
// material the quiescence search may not see at the leaves.
#include "board/BitBoards.h"
#include "board/BitCount.h"
#include "eval/EvalContext.h"
#include "eval/EvalWeights.h"

namespace {

inline u64 attacksOf(const ChessBoardNode& node, const EvalContext& ctx, int c) {
    return ctx.pawnAttacks[c] | ctx.knightAttacks[c] | ctx.bishopAttacks[c] | ctx.rookAttacks[c] |
           ctx.queenAttacks[c] | bbKingAttack[node.kingSquare[c] & 63];
}

// Threats by colour c on the enemy's pieces, from c's point of view;
// `attacked` holds every square each colour attacks.
inline void threats(const ChessBoardNode& node, EvalContext& ctx, int c, const u64 attacked[2]) {
    const int e = c ^ 1;
    for (int t = KNIGHT; t <= QUEEN; t++) {
        const int byPawn = popCount(ctx.pawnAttacks[c] & node.bbPiece[e][t]);
        if (byPawn) ctx.add(TERM_THREATS, c, W_THREAT_BY_PAWN + t, byPawn);
    }
    const u64 minorAttacks = ctx.knightAttacks[c] | ctx.bishopAttacks[c];
    for (int t = ROOK; t <= QUEEN; t++) {
        const int byMinor = popCount(minorAttacks & node.bbPiece[e][t]);
        if (byMinor) ctx.add(TERM_THREATS, c, W_THREAT_BY_MINOR + t, byMinor);
    }
    const u64 pieces = node.bbColor[e] & ~node.bbPiece[e][PAWN] & ~node.bbPiece[e][KING];
    const int hanging = popCount(pieces & attacked[c] & ~attacked[e]);
    if (hanging) ctx.add(TERM_THREATS, c, W_HANGING_PIECE, hanging);
}

}  // namespace

void evalThreats(const ChessBoardNode& node, EvalContext& ctx) {
    const u64 attacked[2] = {attacksOf(node, ctx, BLACK), attacksOf(node, ctx, WHITE)};
    threats(node, ctx, WHITE, attacked);
    threats(node, ctx, BLACK, attacked);
}
