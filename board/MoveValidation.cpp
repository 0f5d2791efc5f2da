// Pins, and the check of a move that did not come from this position's
// generators (a hash-table or book move) before makeMove may be trusted with it.
#include "board/BitCount.h"
#include "board/ChessBoardNode.h"

bool ChessBoardNode::isPinned(unsigned square, int color) const {
    const u64* enemy = bbPiece[color ^ 1];
    u64 seen, sliders;
    switch (direction[square][kingSquare[color]]) {
    case LINE_FILE:
    case LINE_RANK:
        seen = rookMagicAttack(square, bbOccupied);
        sliders = enemy[ROOK] | enemy[QUEEN];
        break;
    case LINE_DIAGONAL:
    case LINE_ANTIDIAGONAL:
        seen = bishopMagicAttack(square, bbOccupied);
        sliders = enemy[BISHOP] | enemy[QUEEN];
        break;
    default:
        return false;
    }
    return (seen & bbPiece[color][KING]) && (seen & sliders);
}

u64 ChessBoardNode::findPinnedPieces(int color) const {
    const u32 k = kingSquare[color];
    const u64 own = bbColor[color];
    const u64* enemy = bbPiece[color ^ 1];
    const u64 king = 1ULL << k;
    u64 pinned = 0;
    for (u64 b = own & rookMagicAttack(k, bbOccupied); b;) {
        const u32 s = u32(popLsb(b));
        const u64 seen = rookMagicAttack(s, bbOccupied);
        if ((seen & king) && (seen & (enemy[ROOK] | enemy[QUEEN]))) pinned |= 1ULL << s;
    }
    for (u64 b = own & bishopMagicAttack(k, bbOccupied); b;) {
        const u32 s = u32(popLsb(b));
        const u64 seen = bishopMagicAttack(s, bbOccupied);
        if ((seen & king) && (seen & (enemy[BISHOP] | enemy[QUEEN]))) pinned |= 1ULL << s;
    }
    return pinned;
}

bool ChessBoardNode::validMove(const ChessMove& move) const {
    const u32 m = move.moveInt;
    if (m == 0) return false;
    const int c = int(side), o = int(xside);
    const u32 f = move.from(), t = move.to();
    const int p = int(move.piece()), k = int(move.capture()), promo = int(move.promotion());
    if (p < PAWN || p > KING) return false;
    if (!(bbPiece[c][p] & (1ULL << f))) return false;

    // Flags that only a pawn or a king can carry, checked so that a stray value
    // (a key collision in the transposition table, a damaged book entry) can
    // never make makeMove touch a square that does not hold what it expects.
    if (promo && (p != PAWN || promo < KNIGHT || promo > QUEEN || !((c == WHITE ? BB_RANK_8 : BB_RANK_1) & (1ULL << t))))
        return false;
    if (move.enPassantFlag() && (p != PAWN || k != PAWN)) return false;
    if (move.pawnDouble() && (p != PAWN || move.enPassantFlag() || k)) return false;
    if (move.castleFlag() && (p != KING || k || promo)) return false;

    switch (p) {
    case PAWN:
        if (move.enPassantFlag()) {
            if (enPassant != (t & 7) + 1) return false;
            const u32 victim = c == WHITE ? t - 8 : t + 8;
            if (c == WHITE ? (t >> 3) != 5 : (t >> 3) != 2) return false;
            if (!(bbPiece[o][PAWN] & (1ULL << victim))) return false;
        }
        if (move.pawnDouble()) {
            if (c == WHITE ? ((f >> 3) != 1 || t != f + 16) : ((f >> 3) != 6 || t + 16 != f)) return false;
            const u32 passed = c == WHITE ? t - 8 : t + 8;
            if (pieceAt[passed]) return false;
        }
        break;
    case KNIGHT:
        break;
    case BISHOP:
        if (!(bishopMagicAttack(f, bbOccupied) & (1ULL << t))) return false;
        break;
    case ROOK:
        if (!(rookMagicAttack(f, bbOccupied) & (1ULL << t))) return false;
        break;
    case QUEEN:
        if (!(queenMagicAttack(f, bbOccupied) & (1ULL << t))) return false;
        break;
    case KING:
        if (move.castleFlag()) {
            const CastleRule& rule = castling[c][castleSideOf(move)];
            if (!rule.right || !(castle & rule.right) || t != rule.kingTo || f != rule.kingFrom) return false;
            if (kingSquare[c] != f || !(bbPiece[c][ROOK] & (1ULL << rule.rookSquare))) return false;
            if (bbOccupied & rule.path) return false;
            // The destination may hold the king itself or the castling rook.
            return castleSafe(rule, o);
        }
        break;
    default:
        return false;
    }

    if (k && !move.enPassantFlag()) {
        if (k == KING || !(bbPiece[o][k] & (1ULL << t))) return false;
    } else if (pieceAt[t]) {
        return false;
    }
    return true;
}
