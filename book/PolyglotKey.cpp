#include "book/PolyglotKey.h"

#include "book/PolyglotRandom.h"

namespace {

constexpr int POLYGLOT_PROMOTION_SHIFT = 12;
constexpr int POLYGLOT_FROM_SHIFT = 6;

// The castling rights in Polyglot's order.
constexpr u8 POLYGLOT_CASTLE_ORDER[4] = {CASTLE_WHITE_SHORT, CASTLE_WHITE_LONG, CASTLE_BLACK_SHORT, CASTLE_BLACK_LONG};

// A pawn of the side to move can take en passant on the node's file: one of
// its pawns stands beside the pawn that made the double step. Legality (a
// pin) does not enter the key.
bool enPassantCapturable(const ChessBoardNode& node) {
    if (node.enPassant == 0) return false;
    const int file = node.enPassant - 1;
    // The double-stepped pawn stands on the fourth rank of its side: rank 5
    // (index 4) when white is to move, rank 4 (index 3) when black is.
    const int rank = node.side == WHITE ? 4 : 3;
    const u64 pawns = node.bbPiece[node.side][PAWN];
    for (int f = file - 1; f <= file + 1; f += 2)
        if (f >= 0 && f < 8 && (pawns >> (8 * rank + f) & 1)) return true;
    return false;
}

}  // namespace

int polyglotFeatures(const ChessBoardNode& node, u16 (&out)[POLYGLOT_MAX_FEATURES]) {
    int n = 0;
    for (int color = BLACK; color <= WHITE; color++)
        for (int type = PAWN; type <= KING; type++)
            for (u64 bits = node.bbPiece[color][type]; bits && n < POLYGLOT_MAX_FEATURES - 6; bits &= bits - 1)
                out[n++] = u16(polyglotPieceFeature(color, type, __builtin_ctzll(bits)));
    for (int i = 0; i < 4; i++)
        if (node.castle & POLYGLOT_CASTLE_ORDER[i]) out[n++] = u16(POLYGLOT_CASTLE_OFFSET + i);
    if (enPassantCapturable(node)) out[n++] = u16(POLYGLOT_EN_PASSANT_OFFSET + node.enPassant - 1);
    if (node.side == WHITE) out[n++] = u16(POLYGLOT_TURN_OFFSET);
    return n;
}

u64 polyglotKey(const ChessBoardNode& node) {
    u16 features[POLYGLOT_MAX_FEATURES];
    const int n = polyglotFeatures(node, features);
    u64 key = 0;
    for (int i = 0; i < n; i++) key ^= POLYGLOT_RANDOM[features[i]];
    return key;
}

u16 polyglotMoveCode(ChessMove move) {
    const u32 from = move.from();
    u32 to = move.to();
    // The king's step of a castling becomes the capture of its own rook.
    if (move.castleFlag()) to = (to > from) ? (from | 7) : (from & ~7u);
    // Vardek's promotion codes are the piece types KNIGHT..QUEEN; Polyglot
    // counts them from 1.
    const u32 promotion = move.promotion() ? move.promotion() - (KNIGHT - 1) : 0;
    return u16(to | (from << POLYGLOT_FROM_SHIFT) | (promotion << POLYGLOT_PROMOTION_SHIFT));
}
