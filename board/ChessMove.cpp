/*
 * Turns packed moves and position keys into text in a buffer owned by the caller. The small put
 * helpers each write at a pointer and return where they stopped, so the length is the end minus
 * the start. A move needs at most 12 characters plus the terminator.
 */
#include "board/ChessMove.h"

#include <cstdio>

const ChessMove emptyMove;

namespace {

// Letters for any 3-bit type code; code 7 never occurs in a generated move but
// must still print something harmless.
char pieceLetter(u32 type) { return type == 7 ? '?' : PieceName[type]; }

// Writes no terminator; square 28 gives file 4 and rank 3, so "e4".
char* putSquare(char* p, u32 sq) {
    *p++ = char('a' + (sq & 7));
    *p++ = char('1' + (sq >> 3));
    return p;
}

// Returns the address of the terminator, which keeps it out of the callers' length.
char* putTail(char* p, const ChessMove& m) {
    if (m.enPassantFlag()) {
        *p++ = 'e';
        *p++ = '.';
        *p++ = 'p';
    }
    if (m.promotion()) {
        *p++ = '=';
        *p++ = pieceLetter(m.promotion());
    }
    if (m.checkMark() == ChessMove::MARK_CHECK) *p++ = '+';
    else if (m.checkMark() == ChessMove::MARK_MATE) *p++ = '#';
    *p = 0;
    return p;
}

int putCastle(char* out, const ChessMove& m) {
    const char* s = (m.to() & 7) >= (m.from() & 7) ? "O-O" : "O-O-O";
    int n = 0;
    while (s[n]) {
        out[n] = s[n];
        n++;
    }
    out[n] = 0;
    return n;
}

}  // namespace

int ChessMove::text(char* out) const {
    if (moveInt == 0) {
        out[0] = 0;
        return 0;
    }
    if (castleFlag()) return putCastle(out, *this);
    char* p = out;
    if (piece() != PAWN) *p++ = pieceLetter(piece());
    p = putSquare(p, from());
    *p++ = capture() ? 'x' : '-';
    p = putSquare(p, to());
    p = putTail(p, *this);
    return int(p - out);
}

// Knights on b1 and f3 that both reach d2 give "Nbd2"; rooks on a1 and a5 that both reach a3 give
// "R1a3". A null list means no disambiguation, and rivals count whether or not their moves are
// legal.
int ChessMove::textShort(char* out, const ChessMoveSort* list, unsigned count) const {
    if (moveInt == 0) {
        out[0] = 0;
        return 0;
    }
    bool needFile = false, needRank = false;
    int rivals = 0;
    const u32 f = from(), t = to(), pc = piece();
    if (pc != PAWN && list) {
        for (unsigned i = 0; i < count; i++) {
            const ChessMove& o = list[i].move;
            // Skipping the same origin leaves out this move itself.
            if (o.piece() != pc || o.to() != t || o.from() == f) continue;
            rivals++;
            if ((o.from() & 7) == (f & 7)) needRank = true;
            if ((o.from() >> 3) == (f >> 3)) needFile = true;
            // A rival sharing neither file nor rank is told apart by file.
            if (!needFile && !needRank) needFile = true;
        }
    }
    if (castleFlag()) return putCastle(out, *this);
    char* p = out;
    if (pc != PAWN) *p++ = pieceLetter(pc);
    if (rivals) {
        if (needFile) *p++ = char('a' + (f & 7));
        if (needRank) *p++ = char('1' + (f >> 3));
    }
    if (capture()) {
        // Pawns have no letter, so a capture starts with the origin file, as in "exd5".
        if (pc == PAWN) *p++ = char('a' + (f & 7));
        *p++ = 'x';
    }
    p = putSquare(p, t);
    p = putTail(p, *this);
    return int(p - out);
}

int getTextZobristHash(const unsigned long long& key, char* out) {
    // Size 17 leaves room for 16 zero-padded digits and the terminator.
    return std::snprintf(out, 17, "%016llx", key);
}
