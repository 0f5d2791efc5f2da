#pragma once
// Polyglot's position key and move code, as its book format defines them.
//
// The key is the XOR of the numbers of POLYGLOT_RANDOM (book/PolyglotRandom.h)
// for the position's features: every piece on its square, each castling
// right held, the en-passant file when a pawn of the side to move stands
// beside the pawn that just made the double step, and white to move.
//
// The move, 16 bits: to file (bits 0-2), to rank (3-5), from file (6-8),
// from rank (9-11), promotion piece (12-14: 0 none, 1 knight .. 4 queen).
// Castling is written as the king taking its own rook (e1h1, e1a1, e8h8, e8a8).
#include "board/ChessBoardNode.h"
#include "board/ChessMove.h"

// Positions of the features' numbers in POLYGLOT_RANDOM.
constexpr int POLYGLOT_PIECE_FEATURES = 768;  // 12 kinds of piece x 64 squares
constexpr int POLYGLOT_CASTLE_OFFSET = 768;   // white short, white long, black short, black long
constexpr int POLYGLOT_EN_PASSANT_OFFSET = 772;  // + file (0 = a)
constexpr int POLYGLOT_TURN_OFFSET = 780;        // white to move
constexpr int POLYGLOT_RANDOM_COUNT = 781;
// A position has at most 32 pieces, 4 rights, one file and the turn.
constexpr int POLYGLOT_MAX_FEATURES = 38;

// The feature of `type` (PAWN..KING) of `color` on `square` (a1 = 0).
constexpr int polyglotPieceFeature(int color, int type, int square) {
    return 64 * (2 * (type - 1) + (color == WHITE ? 1 : 0)) + square;
}

// The position's features, written to `out`; returns their number.
int polyglotFeatures(const ChessBoardNode& node, u16 (&out)[POLYGLOT_MAX_FEATURES]);
u64 polyglotKey(const ChessBoardNode& node);

// Polyglot's code of a move of Vardek's.
u16 polyglotMoveCode(ChessMove move);
