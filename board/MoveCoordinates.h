#pragma once
// A move in coordinate notation, as both protocols write it: origin and
// destination squares, and the promotion piece in lower case (e2e4, e7e8q).
#include "board/ChessMove.h"

// Writes the text into out (at least 6 bytes); returns its length.
inline int moveToCoordinate(ChessMove move, char* out) {
    int n = 0;
    out[n++] = char('a' + squareFile(int(move.from())));
    out[n++] = char('1' + squareRank(int(move.from())));
    out[n++] = char('a' + squareFile(int(move.to())));
    out[n++] = char('1' + squareRank(int(move.to())));
    if (move.promotion()) out[n++] = pieceName[move.promotion()];
    out[n] = 0;
    return n;
}
