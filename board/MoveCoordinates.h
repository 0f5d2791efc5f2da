#pragma once
// A move in coordinate notation, as both protocols write it: origin and
// destination squares, and the promotion piece in lower case (e2e4, e7e8q).
#include "board/ChessBoardNode.h"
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

// A move of the game on `game`, as the protocols write it. Castling in a
// Chess960 game is the king taking its own rook (UCI), or O-O / O-O-O with
// `castleLetters` (xboard's fischerandom); otherwise the king's step.
inline int moveToGameCoordinate(ChessMove move, char* out, const ChessBoardNode* game, bool castleLetters = false) {
    if (!game || !game->chess960 || !move.castleFlag()) return moveToCoordinate(move, out);
    const int sideOfKing = castleSideOf(move);
    if (castleLetters) {
        const char* text = sideOfKing == CASTLE_SHORT ? "O-O" : "O-O-O";
        int n = 0;
        for (; text[n]; n++) out[n] = text[n];
        out[n] = 0;
        return n;
    }
    const CastleRule& rule = game->castling[squareRank(int(move.from())) == 0 ? WHITE : BLACK][sideOfKing];
    if (!rule.right) return moveToCoordinate(move, out);
    return moveToCoordinate(ChessMove::make(move.from(), rule.rookSquare, KING), out);
}
