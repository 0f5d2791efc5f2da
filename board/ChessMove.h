#pragma once
// The packed 32-bit move. Book files and the transposition table store these
// values and compare them whole, so the bit layout is fixed:
//
//  31    26 25   24    23      22      21   20   18 17   15 14   12 11    6 5     0
// +--------+-------+-------+-------+-------+-------+-------+-------+-------+-------+
// | unused | check |  e.p. |  dbl  |  cast | promo |  capt | piece |   to  |  from |
// +--------+-------+-------+-------+-------+-------+-------+-------+-------+-------+
//
// from, to: squares 0 (a1) .. 63 (h8). piece, capt, promo: PieceType codes, 0
// for none. e.p.: an en-passant capture (capt is PAWN, to the empty target
// square). dbl: a pawn's double step. cast: castling, written as the king's
// move. check: a "+" (1) or "#" (2) mark that a stored move may carry; the
// generators leave it 0, and moves from outside are compared with it masked off.
#include "board/ChessTypes.h"

class ChessMoveSort;

class ChessMove {
public:
    static constexpr u32 FROM_MASK = 0x3f;
    static constexpr u32 TO_MASK = 0xfc0;
    static constexpr u32 PIECE_MASK = 0x7000;
    static constexpr u32 CAPTURE_MASK = 0x38000;
    static constexpr u32 PROMOTION_MASK = 0x1c0000;
    static constexpr u32 CASTLE_FLAG = 0x200000;
    static constexpr u32 PAWN_DOUBLE = 0x400000;
    static constexpr u32 EN_PASSANT_FLAG = 0x800000;
    static constexpr u32 CHECK_MARK_MASK = 0x3000000;
    // Values of checkMark().
    static constexpr u32 MARK_CHECK = 1;
    static constexpr u32 MARK_MATE = 2;

    u32 moveInt = 0;

    constexpr ChessMove() = default;
    constexpr explicit ChessMove(u32 v) : moveInt(v) {}

    constexpr u32 from() const { return moveInt & FROM_MASK; }
    constexpr u32 to() const { return (moveInt >> 6) & 0x3f; }
    constexpr u32 piece() const { return (moveInt >> 12) & 7; }
    constexpr u32 capture() const { return (moveInt >> 15) & 7; }
    constexpr u32 promotion() const { return (moveInt >> 18) & 7; }
    constexpr bool castleFlag() const { return moveInt & CASTLE_FLAG; }
    constexpr bool pawnDouble() const { return moveInt & PAWN_DOUBLE; }
    constexpr bool enPassantFlag() const { return moveInt & EN_PASSANT_FLAG; }
    constexpr u32 checkMark() const { return (moveInt >> 24) & 3; }

    static constexpr ChessMove make(u32 from, u32 to, u32 piece, u32 capture = 0, u32 promotion = 0, u32 flags = 0) {
        return ChessMove(from | (to << 6) | (piece << 12) | (capture << 15) | (promotion << 18) | flags);
    }

    constexpr bool operator==(const ChessMove& o) const { return moveInt == o.moveInt; }
    constexpr bool operator!=(const ChessMove& o) const { return moveInt != o.moveInt; }
    constexpr bool isEmpty() const { return moveInt == 0; }

    // Long text (e2-e4, Ng1xf3, e5xd6e.p, e7-e8=Q, O-O); returns its length.
    int text(char* out) const;
    // Short algebraic text, disambiguated against the first `count` moves of `list`.
    int textShort(char* out, const ChessMoveSort* list, unsigned count) const;
};

class ChessMoveSort {
public:
    ChessMove move;
    i32 score = 0;
};

extern const ChessMove emptyMove;

// The four castlings as the generators list them.
inline constexpr ChessMove WHITE_SHORT_CASTLE = ChessMove::make(SQ_E1, SQ_G1, KING, 0, 0, ChessMove::CASTLE_FLAG);
inline constexpr ChessMove WHITE_LONG_CASTLE = ChessMove::make(SQ_E1, SQ_C1, KING, 0, 0, ChessMove::CASTLE_FLAG);
inline constexpr ChessMove BLACK_SHORT_CASTLE = ChessMove::make(SQ_E8, SQ_G8, KING, 0, 0, ChessMove::CASTLE_FLAG);
inline constexpr ChessMove BLACK_LONG_CASTLE = ChessMove::make(SQ_E8, SQ_C8, KING, 0, 0, ChessMove::CASTLE_FLAG);
static_assert(WHITE_SHORT_CASTLE.moveInt == 0x206184 && BLACK_LONG_CASTLE.moveInt == 0x206EBC);

// Formats a position key as 16 lower-case hexadecimal digits; returns 16.
int getTextZobristHash(const unsigned long long& key, char* out);
