#pragma once
// Zobrist keys of pieces on squares, en-passant files, castling rights and
// side to move.
#include "board/ChessTypes.h"

// Index of a piece's key: (type * 2 + colour) * 64 + square.
inline constexpr int hashPieceIndex(int type, int color, int square) { return (type * 2 + color) * 64 + square; }

extern const u64 hashKeyPiece[1024];
extern const u64 hashKeyEnPassant[8];
extern const u64 hashKeyCastling[16];
extern const u64 hashKeySide;
extern const u64 hashkey_castleWhiteShort;
extern const u64 hashkey_castleWhiteLong;
extern const u64 hashkey_castleBlackShort;
extern const u64 hashkey_castleBlackLong;
