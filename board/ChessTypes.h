#pragma once
// Squares, colours, piece types and castling bits shared by every subsystem.
#include <cstdint>

typedef uint64_t u64;
typedef uint32_t u32;
typedef uint16_t u16;
typedef uint8_t u8;
typedef int64_t i64;
typedef int32_t i32;
typedef int16_t i16;

enum Color : int { BLACK = 0, WHITE = 1 };

enum PieceType : int { EMPTY = 0, PAWN = 1, KNIGHT = 2, BISHOP = 3, ROOK = 4, QUEEN = 5, KING = 6 };

enum CastleRight : int {
    CASTLE_WHITE_SHORT = 1,
    CASTLE_WHITE_LONG = 2,
    CASTLE_BLACK_SHORT = 4,
    CASTLE_BLACK_LONG = 8
};

inline constexpr int squareFile(int sq) { return sq & 7; }
inline constexpr int squareRank(int sq) { return sq >> 3; }

// Letter tables indexed by piece type.
extern const char PieceName[8];      // "  NBRQK"
extern const char pieceName[8];      // "0pnbrqk"
extern const char txtPieceFen[2][8]; // [BLACK] " pnbrqk", [WHITE] " PNBRQK"
