#pragma once
// FEN text to and from a 64-square board of signed piece codes (+type white,
// -type black, 0 empty; a1 = 0). Side: 1 white, 0 black. Castling: CastleRight
// bits (1 K, 2 Q, 4 k, 8 q). En passant: file + 1, or 0.

// Room for any FEN that getFENString writes.
constexpr int FEN_BUFFER_SIZE = 128;

// True when the text was read (outputs set), false when it was rejected
// (outputs undefined).
bool setFENString(const char* fen, char* board, int& side, int& castle, int& ep, int& fullMove, int& halfMove);
// Writes the FEN of the position into out (FEN_BUFFER_SIZE bytes); returns 1.
int getFENString(char* out, const char* board, int side, int castle, int ep, int fullMove, int halfMove);
// The text would be read, and no pawn stands on rank 1 or 8.
bool checkFENString(const char* fen);
// Writes the colour-mirrored FEN into out, which needs strlen(fen) + 1 bytes;
// false (writing nothing) unless the text starts with eight ranks and a blank.
bool reverseFENString(const char* fen, char* out);
