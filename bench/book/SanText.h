#pragma once
// A legal move written in standard algebraic notation, for the generated
// PGN games the book benchmarks and the Polyglot key recovery feed to other
// programs.
#include <string>

#include "tests/support/BoardSupport.h"

inline void square(std::string& s, unsigned sq) {
    s += char('a' + (sq & 7));
    s += char('1' + (sq >> 3));
}

// Standard algebraic text: disambiguation among the legal moves only, "+"
// and "#" marks, no en-passant suffix.
inline std::string san(ChessBoardNode& node, ChessMove m, const ChessMove* legal, unsigned count) {
    std::string s;
    if (m.castleFlag()) {
        s = m.to() > m.from() ? "O-O" : "O-O-O";
    } else {
        const unsigned piece = m.piece();
        const bool capture = m.capture() != 0 || m.enPassantFlag();
        if (piece == PAWN) {
            if (capture) s += char('a' + (m.from() & 7));
        } else {
            s += PieceName[piece];
            bool rival = false, sameFile = false, sameRank = false;
            for (unsigned i = 0; i < count; i++) {
                const ChessMove o = legal[i];
                if (o.piece() != piece || o.to() != m.to() || o.from() == m.from()) continue;
                rival = true;
                if ((o.from() & 7) == (m.from() & 7)) sameFile = true;
                if ((o.from() >> 3) == (m.from() >> 3)) sameRank = true;
            }
            if (rival) {
                if (!sameFile)
                    s += char('a' + (m.from() & 7));
                else if (!sameRank)
                    s += char('1' + (m.from() >> 3));
                else
                    square(s, m.from());
            }
        }
        if (capture) s += 'x';
        square(s, m.to());
        if (m.promotion()) {
            s += '=';
            s += PieceName[m.promotion()];
        }
    }
    node.makeMove(m);
    if (node.inCheck()) {
        ChessMove replies[MAX_LIST_MOVES];
        s += listLegalMoves(node, replies) ? '+' : '#';
    }
    node.unMakeMove(m);
    return s;
}
