#pragma once
// The four castlings of a game: the right each needs, the squares that must
// be empty or safe, and the move the generators list for it. In standard
// chess the king starts on e1/e8 and the rooks in the corners; in Chess960
// (Fischer random) they start anywhere on the back rank, the king between its
// rooks, and after castling stand where standard castling leaves them. The
// table is set up with the position and stays for the whole game.
#include "board/ChessMove.h"

struct CastleRule {
    u8 right = 0;       // CastleRight bit; 0 when this castling never exists in the game
    u32 kingFrom = 0, kingTo = 0;
    u32 rookSquare = 0, rookTo = 0;
    u64 path = 0;       // squares king and rook pass or land on, theirs excepted: all must be empty
    u64 kingPath = 0;   // squares the king stands on, crosses and lands on: none may be attacked
    // A rook off the corner may hide an enemy rook or queen beyond it from
    // the king's destination until it moves away.
    bool rookShields = false;
    ChessMove move;     // the king's move from kingFrom to kingTo, flagged as castling
};

// By colour (black first, as Color numbers them), then short and long.
constexpr int CASTLE_SHORT = 0, CASTLE_LONG = 1;

// The castle value that FEN reading, setPosition and getPosition pass around:
// the CastleRight bits, plus for a Chess960 game a flag and each right's rook
// file. Standard-chess values are the four bits alone.
constexpr int CASTLE_CHESS960 = 1 << 4;
constexpr int CASTLE_FILE_SHIFT = 8;
constexpr int CASTLE_FILE_BITS = 4;  // file + 1 per right, 0: the standard corner

// Index 0..3 of a CastleRight bit, in the order of the bits.
inline constexpr int castleRightIndex(int right) { return right == 1 ? 0 : right == 2 ? 1 : right == 4 ? 2 : 3; }
inline constexpr int castleRightOf(int color, int side) { return 1 << ((color == WHITE ? 0 : 2) + side); }

// The rook file encoded in a castle value for a right, or -1 when none is.
inline constexpr int castleRookFile(int castleValue, int right) {
    return ((castleValue >> (CASTLE_FILE_SHIFT + CASTLE_FILE_BITS * castleRightIndex(right))) & 0xf) - 1;
}
inline constexpr int castleWithRookFile(int castleValue, int right, int file) {
    const int shift = CASTLE_FILE_SHIFT + CASTLE_FILE_BITS * castleRightIndex(right);
    return (castleValue & ~(0xf << shift)) | ((file + 1) << shift);
}

// Fills the rule of a castling whose king stands on kingFrom and rook on rookSquare.
inline void setCastleRule(CastleRule& r, int color, int side, u32 kingFrom, u32 rookSquare) {
    const u32 base = color == WHITE ? u32(SQ_A1) : u32(SQ_A8);
    r.right = u8(castleRightOf(color, side));
    r.kingFrom = kingFrom;
    r.rookSquare = rookSquare;
    r.kingTo = base + (side == CASTLE_SHORT ? 6 : 2);
    r.rookTo = base + (side == CASTLE_SHORT ? 5 : 3);
    auto span = [](u32 a, u32 b) {
        const u32 lo = a < b ? a : b, hi = a < b ? b : a;
        u64 s = 0;
        for (u32 q = lo; q <= hi; q++) s |= 1ULL << q;
        return s;
    };
    r.kingPath = span(kingFrom, r.kingTo);
    r.path = (r.kingPath | span(rookSquare, r.rookTo)) & ~((1ULL << kingFrom) | (1ULL << rookSquare));
    r.rookShields = squareFile(int(rookSquare)) != 0 && squareFile(int(rookSquare)) != 7;
    r.move = ChessMove::make(kingFrom, r.kingTo, KING, 0, 0, ChessMove::CASTLE_FLAG);
}

// The rule a castling move of `color` follows: short when the king goes to the g-file.
inline constexpr int castleSideOf(ChessMove move) { return (move.to() & 7) == 6 ? CASTLE_SHORT : CASTLE_LONG; }
