// Piece placement: blocked and trapped piece patterns, then mobility,
// knight outposts, rooks on open files, the seventh rank and early queen
// sorties. The piece pass also gathers the attack unions for king safety.
#include "board/BitBoards.h"
#include "board/BitCount.h"
#include "board/PieceSquareTables.h"
#include "eval/EvalContext.h"
#include "eval/EvalWeights.h"

namespace {

// Squares count along the ranks from A1 as rank * 8 + file: D2 is 1 * 8 + 3 = 11. Only squares the
// code below names are listed.
enum : int {
    A1 = 0, B1 = 1, C1 = 2, D1 = 3, F1 = 5, G1 = 6, H1 = 7,
    A2 = 8, B2 = 9, D2 = 11, E2 = 12, G2 = 14, H2 = 15,
    A3 = 16, B3 = 17, D3 = 19, E3 = 20, G3 = 22, H3 = 23,
    A6 = 40, B6 = 41, D6 = 43, E6 = 44, G6 = 46, H6 = 47,
    A7 = 48, B7 = 49, D7 = 51, E7 = 52, G7 = 54, H7 = 55,
    A8 = 56, B8 = 57, C8 = 58, D8 = 59, F8 = 61, G8 = 62, H8 = 63,
};

inline constexpr u64 bit(int s) { return 1ULL << s; }
inline bool has(u64 set, int s) { return (set >> s) & 1; }

}  // namespace

// Matches fixed patterns on the node's bitboards and only adds to ctx, so it does not depend on
// the pawn or piece passes. Penalties add up: with white pawns on D2 and E2 both blocked,
// W_BLOCKED_PAWN is charged twice.
void evalBlockedPieces(const ChessBoardNode& node, EvalContext& ctx) {
    const u64 wp = node.bbPiece[WHITE][PAWN], bp = node.bbPiece[BLACK][PAWN];
    const u64 wn = node.bbPiece[WHITE][KNIGHT], bn = node.bbPiece[BLACK][KNIGHT];
    const u64 wb = node.bbPiece[WHITE][BISHOP], bb = node.bbPiece[BLACK][BISHOP];
    const u64 wr = node.bbPiece[WHITE][ROOK], br = node.bbPiece[BLACK][ROOK];
    const u64 occupied = node.bbOccupied;
    const auto penalty = [&ctx](int c, int weight) { ctx.add(TERM_BLOCKED, c, weight, -1); };

    // Centre pawns that cannot advance keep the bishops in.
    if (has(wp, D2) && has(occupied, D3)) penalty(WHITE, W_BLOCKED_PAWN);
    if (has(wp, E2) && has(occupied, E3)) penalty(WHITE, W_BLOCKED_PAWN);
    if (has(bp, D7) && has(occupied, D6)) penalty(BLACK, W_BLOCKED_PAWN);
    if (has(bp, E7) && has(occupied, E6)) penalty(BLACK, W_BLOCKED_PAWN);

    // Knights caught in the enemy's corner.
    if (has(wn, A7) && (bp & (bit(B7) | bit(A6))) == (bit(B7) | bit(A6))) penalty(WHITE, W_BLOCKED_KNIGHT);
    // Comparing with the whole pair demands both pawns; a plain nonzero test would also charge the
    // knight when just one of G7 and H6 is held.
    if (has(wn, H7) && (bp & (bit(G7) | bit(H6))) == (bit(G7) | bit(H6))) penalty(WHITE, W_BLOCKED_KNIGHT);
    if (has(bn, A2) && (wp & (bit(A3) | bit(B2))) == (bit(A3) | bit(B2))) penalty(BLACK, W_BLOCKED_KNIGHT);
    if (has(bn, H2) && (wp & (bit(H3) | bit(G2))) == (bit(H3) | bit(G2))) penalty(BLACK, W_BLOCKED_KNIGHT);

    // Bishops that took a rook's pawn and are shut in by the next pawn.
    if (has(wb, A7) && has(bp, B6)) penalty(WHITE, W_BLOCKED_BISHOP);
    if (has(wb, H7) && has(bp, G6)) penalty(WHITE, W_BLOCKED_BISHOP);
    if (has(bb, A2) && has(wp, B3)) penalty(BLACK, W_BLOCKED_BISHOP);
    if (has(bb, H2) && has(wp, G3)) penalty(BLACK, W_BLOCKED_BISHOP);

    // Rooks boxed in by their own king, which walked instead of castling.
    const u64 wk = bit(node.kingSquare[WHITE] & 63), bk = bit(node.kingSquare[BLACK] & 63);
    // The two wings are joined by || so that a side pays at most once. A king on F1 with a rook on
    // H1 matches; a castled king on G1 with its rook on F1 does not, since F1 is not among the
    // rook squares.
    if (((wk & (bit(F1) | bit(G1) | bit(H1))) && (wr & (bit(G1) | bit(H1)))) ||
        ((wk & (bit(A1) | bit(B1) | bit(C1))) && (wr & (bit(A1) | bit(B1)))))
        penalty(WHITE, W_BLOCKED_ROOK);
    if (((bk & (bit(F8) | bit(G8) | bit(H8))) && (br & (bit(G8) | bit(H8)))) ||
        ((bk & (bit(A8) | bit(B8) | bit(C8))) && (br & (bit(A8) | bit(B8)))))
        penalty(BLACK, W_BLOCKED_ROOK);
}

namespace {

// Reads the enemy's ctx.pawnAttacks, so evalPawnStructure must have run first; the same holds for
// the bishop, rook and queen passes. Mobility leaves out squares held by own pieces or attacked by
// enemy pawns, while captures count.
inline void evalKnights(const ChessBoardNode& node, int c, EvalContext& ctx) {
    const int e = c ^ 1;
    const u64 ownPawns = node.bbPiece[c][PAWN], enemyPawns = node.bbPiece[e][PAWN];
    const u64 reachable = ~node.bbColor[c] & ~ctx.pawnAttacks[e];
    u64 union_ = 0;
    u64 pieces = node.bbPiece[c][KNIGHT];
    while (pieces) {
        const int s = popLsb(pieces);
        const u64 a = bbKnightAttack[s];
        // The union keeps the full attack set, own pieces included: evalThreats uses it to tell
        // whether a piece is defended, which the reachable mask would hide.
        union_ |= a;
        const int n = popCount(a & reachable);
        ctx.add(TERM_MOBILITY, c, W_MOBILITY_KNIGHT + n);
        // The pawn tables are read backwards from the knight's square: c's attacks from s are
        // where enemy pawns would hit it, e's attacks are where own pawns guard it. A white knight
        // on E5 needs a pawn on D4 or F4 and no black pawn on D6 or F6. Weights are indexed from
        // white's side, so a black knight on E4 (28) uses 28 ^ 56 = 36.
        if (!(bbPawnAttack[c][s] & enemyPawns) && (bbPawnAttack[e][s] & ownPawns))
            ctx.add(TERM_OUTPOSTS, c, W_KNIGHT_OUTPOST + (c == WHITE ? s : s ^ 56));
    }
    ctx.knightAttacks[c] = union_;
}

inline void evalBishops(const ChessBoardNode& node, int c, EvalContext& ctx) {
    const int e = c ^ 1;
    const u64 reachable = ~node.bbColor[c] & ~ctx.pawnAttacks[e];
    u64 union_ = 0;
    u64 pieces = node.bbPiece[c][BISHOP];
    while (pieces) {
        const int s = popLsb(pieces);
        const u64 a = bishopMagicAttack(s, node.bbOccupied);
        union_ |= a;
        const int n = popCount(a & reachable);
        ctx.add(TERM_MOBILITY, c, W_MOBILITY_BISHOP + n);
    }
    ctx.bishopAttacks[c] = union_;
}

// Seventh rank from c's side: rank 7 for white, rank 2 for black. It counts
// when the enemy king is held on its back rank or there are pawns to eat.
inline bool onSeventh(const ChessBoardNode& node, int c, int s) {
    const u64 seventh = c == WHITE ? BB_RANK_7 : BB_RANK_2;
    if (!has(seventh, s)) return false;
    const u64 enemyBack = c == WHITE ? BB_RANK_8 : BB_RANK_1;
    const int e = c ^ 1;
    return has(enemyBack, node.kingSquare[e] & 63) || (node.bbPiece[e][PAWN] & seventh);
}

inline void evalRooks(const ChessBoardNode& node, int c, EvalContext& ctx) {
    const int e = c ^ 1;
    const u64 reachable = ~node.bbColor[c] & ~ctx.pawnAttacks[e];
    u64 union_ = 0;
    u64 pieces = node.bbPiece[c][ROOK];
    while (pieces) {
        const int s = popLsb(pieces);
        const u64 a = rookMagicAttack(s, node.bbOccupied);
        union_ |= a;
        const int n = popCount(a & reachable);
        ctx.add(TERM_MOBILITY, c, W_MOBILITY_ROOK + n);
        const u64 file = bbFile[squareFile(s)];
        // The whole file counts, also behind the rook: an own pawn anywhere on it forfeits both
        // bonuses, while enemy pawns alone leave the semi-open one.
        if (!(node.bbPiece[c][PAWN] & file)) {
            if (!(node.bbPiece[e][PAWN] & file)) {
                ctx.add(TERM_ROOKS_QUEENS, c, W_ROOK_OPEN_FILE);
            } else {
                ctx.add(TERM_ROOKS_QUEENS, c, W_ROOK_SEMI_OPEN_FILE);
            }
        }
        if (onSeventh(node, c, s)) ctx.add(TERM_ROOKS_QUEENS, c, W_ROOK_ON_7TH);
    }
    ctx.rookAttacks[c] = union_;
}

inline void evalQueens(const ChessBoardNode& node, int c, EvalContext& ctx) {
    const int e = c ^ 1;
    const u64 reachable = ~node.bbColor[c] & ~ctx.pawnAttacks[e];
    const int home = c == WHITE ? D1 : D8;
    u64 union_ = 0;
    u64 pieces = node.bbPiece[c][QUEEN];
    while (pieces) {
        const int s = popLsb(pieces);
        const u64 a = queenMagicAttack(s, node.bbOccupied);
        union_ |= a;
        const int n = popCount(a & reachable);
        ctx.add(TERM_MOBILITY, c, W_MOBILITY_QUEEN + n);
        if (onSeventh(node, c, s)) ctx.add(TERM_ROOKS_QUEENS, c, W_QUEEN_ON_7TH);
        // Charged for each queen off the home square, so a second queen pays too while the phase
        // is still the opening.
        if (node.gamePhase == PHASE_OPENING && s != home) ctx.add(TERM_ROOKS_QUEENS, c, W_EARLY_QUEEN_MOVE, -1);
    }
    ctx.queenAttacks[c] = union_;
}

}  // namespace

// Stores the attack unions by assignment, zero for a piece type the side lacks. It must run after
// evalPawnStructure and before evalThreats, which reads the unions.
void evalPieces(const ChessBoardNode& node, EvalContext& ctx) {
    for (int c = BLACK; c <= WHITE; c++) {
        evalKnights(node, c, ctx);
        evalBishops(node, c, ctx);
        evalRooks(node, c, ctx);
        evalQueens(node, c, ctx);
    }
}
