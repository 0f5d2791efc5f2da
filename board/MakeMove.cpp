/*
 * Plays and takes back moves on a ChessBoardNode in place, keeping bitboards, the square array,
 * piece-square sums, material, phase and hash key in step by small updates instead of recounting.
 * makeMove sends a move down one of three paths: quiet non-king moves inline, plain captures by
 * other pieces to makeCapture, and the rest to makeSpecialMove, which hands castling on.
 * unMakeMove repeats the same test, so each path is undone by its counterpart. What a move cannot
 * give back by itself goes on the undo stack, so moves must be unmade in exact reverse order, with
 * the same move value.
 */
#include "board/MakeMove.h"

#include <cassert>

#include "board/ChessBoardNode.h"
#include "board/PieceSquareTables.h"
#include "board/Zobrist.h"

// Indexed by the capturing side, this leads from the en passant target square to the pawn that is
// taken. White capturing onto d6 (43) adds -8 and finds the black pawn on d5 (35).
const i32 EnPassantOffset[2] = {8, -8};

namespace {

// Per-colour views of the tables, so each update is one indexed access.
inline const u64* keysOf(u32 type, u32 color) { return hashKeyPiece + (type * 2 + color) * 64; }

// Moves that change more than the mover's two squares.
constexpr u32 SPECIAL_BITS =
    ChessMove::CAPTURE_MASK | ChessMove::PROMOTION_MASK | ChessMove::CASTLE_FLAG | ChessMove::EN_PASSANT_FLAG;
// Beyond a capture: moves for the general path.
constexpr u32 UNUSUAL_BITS = ChessMove::PROMOTION_MASK | ChessMove::CASTLE_FLAG | ChessMove::EN_PASSANT_FLAG;

// Every move saves what it changes beyond the pieces, and the key the
// repetition check looks back over; answers the key before the move.
inline u64 pushUndo(ChessBoardNode& n, ChessMove move) {
    // Castling rights, en passant file and half-move clock cannot be worked out from the move when
    // it is taken back, so they are stored here before anything changes. The callers rely on that
    // order: pushUndo has to run before they touch any of these fields.
    ChessMoveUndo& u = n.undo[n.undoCount++];
    const u64 oldKey = n.hashKey;
    u.hashKey = oldKey;
    u.move = move;
    u.castle = n.castle;
    u.enPassant = n.enPassant;
    u.halfMoveClock = n.halfMoveClock;
    n.historyKey[n.historyCount++] = oldKey;
    return oldKey;
}

// Restores the saved state and drops the history key that pushUndo added. Pieces, side and sums
// are left to the caller. The key is copied back, which is why no unmake path does any hash
// arithmetic.
inline void popUndo(ChessBoardNode& n) {
    n.historyCount--;
    const ChessMoveUndo& u = n.undo[--n.undoCount];
    n.hashKey = u.hashKey;
    n.castle = u.castle;
    n.enPassant = u.enPassant;
    n.halfMoveClock = u.halfMoveClock;
}

// A plain capture: one piece takes the piece on its destination.
__attribute__((noinline)) void makeCapture(ChessBoardNode& n, ChessMove move) {
    // The move word holds origin in bits 0-5, destination in 6-11, moving type in 12-14 and
    // captured type in 15-17; a promotion type would follow in 18-20.
    const u32 m = move.moveInt;
    const u32 c = n.side, o = c ^ 1, f = m & 63, t = (m >> 6) & 63;
    const u32 pc = (m >> 12) & 7, cap = (m >> 15) & 7;
    const u64 oldKey = pushUndo(n, move);

    const u64* keys = keysOf(pc, c);
    // XOR both removes and adds a key: the mover leaves f and appears on t, the victim leaves t,
    // and the side to move flips.
    u64 key = oldKey ^ hashKeySide ^ keys[f] ^ keys[t] ^ keysOf(cap, o)[t];
    n.halfMoveClock = 0;
    if (n.enPassant) {
        // enPassant holds file + 1, so the e-file is stored as 5 and its key is at index 4. The
        // old file must leave the key before the field is cleared.
        key ^= hashKeyEnPassant[n.enPassant - 1];
        n.enPassant = 0;
    }
    const u64 fromBB = 1ULL << f, toBB = 1ULL << t;
    n.bbPiece[c][pc] ^= fromBB | toBB;
    n.bbColor[c] ^= fromBB | toBB;
    n.bbPiece[o][cap] ^= toBB;
    n.bbColor[o] ^= toBB;
    // The destination was occupied by the victim and now holds the mover, so only the origin bit
    // changes.
    n.bbOccupied ^= fromBB;
    n.pieceAt[f] = 0;
    n.pieceAt[t] = u8(pc);
    const i32* mid = pieceSquareMiddlegame[c][pc];
    const i32* end = pieceSquareEndgame[c][pc];
    n.pstMid[c] += mid[t] - mid[f];
    n.pstEnd[c] += end[t] - end[f];
    n.pstMid[o] -= pieceSquareMiddlegame[o][cap][t];
    n.pstEnd[o] -= pieceSquareEndgame[o][cap][t];
    n.material[o] -= PieceCaptureValue[cap];
    n.phaseMaterial[o] -= PieceGamePhaseValue[cap];
    n.matCount -= matCountMask[o][cap];
    // The phase is derived again from both sides' sums after the victim's share is gone, so it
    // must come after the phaseMaterial update.
    n.gamePhase = gamePhaseOf(n.phaseMaterial[0] + n.phaseMaterial[1]);
    if (n.castle) {
        // Both squares count: the mover may be a rook leaving its castling square, and the victim
        // may be a rook standing on one.
        const u8 rights = n.castle & n.castleMask[f] & n.castleMask[t];
        if (rights != n.castle) {
            key ^= hashKeyCastling[n.castle] ^ hashKeyCastling[rights];
            n.castle = rights;
        }
    }
    n.hashKey = key;
    n.side = o;
    n.xside = c;
}

__attribute__((noinline)) void unMakeCapture(ChessBoardNode& n, ChessMove move) {
    const u32 m = move.moveInt;
    const u32 c = n.xside, o = c ^ 1, f = m & 63, t = (m >> 6) & 63;
    const u32 pc = (m >> 12) & 7, cap = (m >> 15) & 7;
    // After the move the mover is xside, so c was read from there; the two sides now swap back.
    n.side = c;
    n.xside = o;
    popUndo(n);
    const u64 fromBB = 1ULL << f, toBB = 1ULL << t;
    n.bbPiece[c][pc] ^= fromBB | toBB;
    n.bbColor[c] ^= fromBB | toBB;
    n.bbPiece[o][cap] ^= toBB;
    n.bbColor[o] ^= toBB;
    n.bbOccupied ^= fromBB;
    n.pieceAt[f] = u8(pc);
    // Putting the victim back overwrites the mover's entry on t, so no separate clearing is
    // needed.
    n.pieceAt[t] = u8(cap);
    const i32* mid = pieceSquareMiddlegame[c][pc];
    const i32* end = pieceSquareEndgame[c][pc];
    n.pstMid[c] += mid[f] - mid[t];
    n.pstEnd[c] += end[f] - end[t];
    n.pstMid[o] += pieceSquareMiddlegame[o][cap][t];
    n.pstEnd[o] += pieceSquareEndgame[o][cap][t];
    n.material[o] += PieceCaptureValue[cap];
    n.phaseMaterial[o] += PieceGamePhaseValue[cap];
    n.matCount += matCountMask[o][cap];
    n.gamePhase = gamePhaseOf(n.phaseMaterial[0] + n.phaseMaterial[1]);
}


// Castling lifts king and rook off and puts them down again: in Chess960 the
// king may stay where it is, or either piece may land where the other stood.
// Unmaking is the same lift with the squares swapped.
void moveKingAndRook(ChessBoardNode& n, u32 c, u32 kf, u32 kt, u32 rf, u32 rt) {
    // Clearing both origins before setting both destinations makes overlaps harmless. With king f1
    // to g1 and rook g1 to f1, lifted and placed are the same two squares, and colour and
    // occupancy end up unchanged, as they should.
    const u64 lifted = (1ULL << kf) | (1ULL << rf), placed = (1ULL << kt) | (1ULL << rt);
    u64* own = n.bbPiece[c];
    own[KING] = (own[KING] & ~(1ULL << kf)) | (1ULL << kt);
    own[ROOK] = (own[ROOK] & ~(1ULL << rf)) | (1ULL << rt);
    n.bbColor[c] = (n.bbColor[c] & ~lifted) | placed;
    n.bbOccupied = (n.bbOccupied & ~lifted) | placed;
    // Both origins are emptied before either piece is written. In the f1/g1 swap, clearing the
    // rook's origin g1 last would wipe out the king just placed there.
    n.pieceAt[kf] = 0;
    n.pieceAt[rf] = 0;
    n.pieceAt[kt] = KING;
    n.pieceAt[rt] = ROOK;
    const i32(*mid)[64] = pieceSquareMiddlegame[c];
    const i32(*end)[64] = pieceSquareEndgame[c];
    n.pstMid[c] += mid[KING][kt] - mid[KING][kf] + mid[ROOK][rt] - mid[ROOK][rf];
    n.pstEnd[c] += end[KING][kt] - end[KING][kf] + end[ROOK][rt] - end[ROOK][rf];
    n.kingSquare[c] = kt;
}

__attribute__((noinline)) void makeCastle(ChessBoardNode& n, ChessMove move) {
    const u32 c = n.side, o = c ^ 1;
    const CastleRule& rule = n.castling[c][castleSideOf(move)];
    const u32 kf = move.from(), kt = move.to(), rf = rule.rookSquare, rt = rule.rookTo;
    const u64 oldKey = pushUndo(n, move);

    u64 key = oldKey ^ hashKeySide;
    // Castling neither captures nor moves a pawn, so the clock runs on.
    n.halfMoveClock = u8(n.halfMoveClock + 1);
    if (n.enPassant) {
        key ^= hashKeyEnPassant[n.enPassant - 1];
        n.enPassant = 0;
    }
    moveKingAndRook(n, c, kf, kt, rf, rt);
    // A piece that stays where it is contributes the same key twice, which cancels out, so no
    // special case is needed.
    key ^= keysOf(KING, c)[kf] ^ keysOf(KING, c)[kt] ^ keysOf(ROOK, c)[rf] ^ keysOf(ROOK, c)[rt];
    const u8 rights = n.castle & n.castleMask[kf] & n.castleMask[rf];
    key ^= hashKeyCastling[n.castle] ^ hashKeyCastling[rights];
    n.castle = rights;
    n.hashKey = key;
    n.side = o;
    n.xside = c;
}

__attribute__((noinline)) void unMakeCastle(ChessBoardNode& n, ChessMove move) {
    const u32 c = n.xside, o = c ^ 1;
    const CastleRule& rule = n.castling[c][castleSideOf(move)];
    const u32 kf = move.from(), kt = move.to(), rf = rule.rookSquare, rt = rule.rookTo;
    n.side = c;
    n.xside = o;
    popUndo(n);
    // popUndo has already brought back the old key and rights, so only the pieces remain: origins
    // and destinations trade places.
    moveKingAndRook(n, c, kt, kf, rt, rf);
}

}  // namespace

// Captures, promotions, castling, en passant and king moves (any move is
// handled correctly here; makeMove sends only these).
void ChessBoardNode::makeSpecialMove(ChessMove move) {
    const u32 m = move.moveInt;
    // Castling leaves first because the code below assumes a single moving piece.
    if (m & ChessMove::CASTLE_FLAG) {
        makeCastle(*this, move);
        return;
    }
    const u32 c = side, o = xside;
    const u32 f = m & 63, t = (m >> 6) & 63;
    const u32 pc = (m >> 12) & 7, cap = (m >> 15) & 7, promo = (m >> 18) & 7;
    const u64 fromBB = 1ULL << f, toBB = 1ULL << t;
    const i32(*mid)[64] = pieceSquareMiddlegame[c];
    const i32(*end)[64] = pieceSquareEndgame[c];

    const u64 oldKey = pushUndo(*this, move);

    u64 key = oldKey ^ hashKeySide;
    // A promotion is a pawn move, so it resets the clock here too.
    halfMoveClock = (cap || pc == PAWN) ? 0 : u8(halfMoveClock + 1);
    if (enPassant) {
        key ^= hashKeyEnPassant[enPassant - 1];
        enPassant = 0;
    }


    // On a promotion the piece that lands differs from the one that left. Origin updates therefore
    // use pc and destination updates use placed; for other moves the two are equal.
    const u32 placed = promo ? promo : pc;
    u64* own = bbPiece[c];
    own[pc] ^= fromBB;
    own[placed] ^= toBB;
    bbColor[c] ^= fromBB | toBB;
    bbOccupied ^= fromBB;
    pieceAt[f] = 0;
    pieceAt[t] = u8(placed);
    key ^= keysOf(pc, c)[f] ^ keysOf(placed, c)[t];
    pstMid[c] += mid[placed][t] - mid[pc][f];
    pstEnd[c] += end[placed][t] - end[pc][f];

    if (cap) {
        material[o] -= PieceCaptureValue[cap];
        phaseMaterial[o] -= PieceGamePhaseValue[cap];
        matCount -= matCountMask[o][cap];
        u32 cs = t;
        if (m & ChessMove::EN_PASSANT_FLAG) {
            // In en passant the victim is not on the destination, so its square must be emptied
            // explicitly. In an ordinary capture the mover has already taken over that square in
            // pieceAt and occupancy, and clearing it would erase the mover.
            cs = u32(int(t) + EnPassantOffset[c]);
            bbOccupied ^= 1ULL << cs;
            pieceAt[cs] = 0;
        }
        const u64 capBB = 1ULL << cs;
        bbPiece[o][cap] ^= capBB;
        bbColor[o] ^= capBB;
        key ^= keysOf(cap, o)[cs];
        pstMid[o] -= pieceSquareMiddlegame[o][cap][cs];
        pstEnd[o] -= pieceSquareEndgame[o][cap][cs];
    }
    // OR instead of XOR, because the destination bit is already set after an ordinary capture but
    // clear after a quiet move or en passant.
    bbOccupied |= toBB;

    if (promo) {
        material[c] += PieceCaptureValue[promo] - PieceCaptureValue[PAWN];
        phaseMaterial[c] += PieceGamePhaseValue[promo];
        matCount += matCountMask[c][promo] - matCountMask[c][PAWN];
    }
    if (cap | promo) gamePhase = gamePhaseOf(phaseMaterial[0] + phaseMaterial[1]);

    if (m & ChessMove::PAWN_DOUBLE) {
        // For e2e4, t is 28 and 28 & 7 is 4, so the field becomes 5 and key 4 goes in. The
        // previous file was removed from the key above, so at most one file is hashed at a time.
        enPassant = u8((t & 7) + 1);
        key ^= hashKeyEnPassant[t & 7];
    }

    if (pc == KING) kingSquare[c] = t;

    if (castle) {
        const u8 rights = castle & castleMask[f] & castleMask[t];
        if (rights != castle) {
            key ^= hashKeyCastling[castle] ^ hashKeyCastling[rights];
            castle = rights;
        }
    }

    hashKey = key;
    side = o;
    xside = c;
}

void ChessBoardNode::unMakeSpecialMove(ChessMove move) {
    const u32 m = move.moveInt;
    if (m & ChessMove::CASTLE_FLAG) {
        unMakeCastle(*this, move);
        return;
    }
    // The mover is xside here, since the move already passed the turn.
    const u32 c = xside, o = side;
    const u32 f = m & 63, t = (m >> 6) & 63;
    const u32 pc = (m >> 12) & 7, cap = (m >> 15) & 7, promo = (m >> 18) & 7;
    const u64 fromBB = 1ULL << f, toBB = 1ULL << t;
    const i32(*mid)[64] = pieceSquareMiddlegame[c];
    const i32(*end)[64] = pieceSquareEndgame[c];

    side = c;
    xside = o;
    popUndo(*this);


    const u32 placed = promo ? promo : pc;
    u64* own = bbPiece[c];
    own[placed] ^= toBB;
    own[pc] ^= fromBB;
    bbColor[c] ^= fromBB | toBB;
    // This empties the destination even after a capture; the capture block below then sets the
    // victim's square again. That block must stay after these lines, or the restored piece would
    // be erased.
    bbOccupied ^= fromBB | toBB;
    pieceAt[t] = 0;
    pieceAt[f] = u8(pc);
    pstMid[c] += mid[pc][f] - mid[placed][t];
    pstEnd[c] += end[pc][f] - end[placed][t];

    if (promo) {
        material[c] += PieceCaptureValue[PAWN] - PieceCaptureValue[promo];
        phaseMaterial[c] -= PieceGamePhaseValue[promo];
        matCount += matCountMask[c][PAWN] - matCountMask[c][promo];
    }
    if (cap) {
        material[o] += PieceCaptureValue[cap];
        phaseMaterial[o] += PieceGamePhaseValue[cap];
        matCount += matCountMask[o][cap];
        // The same square as when the move was made: for en passant the pawn returns behind the
        // target, and t itself stays empty.
        const u32 cs = (m & ChessMove::EN_PASSANT_FLAG) ? u32(int(t) + EnPassantOffset[c]) : t;
        const u64 capBB = 1ULL << cs;
        bbPiece[o][cap] |= capBB;
        bbColor[o] |= capBB;
        bbOccupied |= capBB;
        pieceAt[cs] = u8(cap);
        pstMid[o] += pieceSquareMiddlegame[o][cap][cs];
        pstEnd[o] += pieceSquareEndgame[o][cap][cs];
    }
    if (cap | promo) gamePhase = gamePhaseOf(phaseMaterial[0] + phaseMaterial[1]);

    if (pc == KING) kingSquare[c] = f;
}

// A move that captures nothing, promotes nothing and is not by the king moves
// one piece: the common case, taken on a short path.
void ChessBoardNode::makeMove(ChessMove move) {
    assert(undoCount < MAX_UNDO && historyCount < MAX_UNDO);
    const u32 m = move.moveInt;
    const u32 pc = (m >> 12) & 7;
    // King moves leave the short path because kingSquare must follow them. A pawn double step is
    // not in SPECIAL_BITS and is handled below. unMakeMove must keep the identical test, or a move
    // would be undone by the wrong path.
    if ((m & SPECIAL_BITS) || pc == KING) {
        if (!(m & UNUSUAL_BITS) && pc != KING) makeCapture(*this, move);
        else makeSpecialMove(move);
        return;
    }
    const u32 c = side, f = m & 63, t = (m >> 6) & 63;
    const u64 oldKey = pushUndo(*this, move);

    const u64* keys = keysOf(pc, c);
    u64 key = oldKey ^ hashKeySide ^ keys[f] ^ keys[t];
    halfMoveClock = pc == PAWN ? 0 : u8(halfMoveClock + 1);
    if (enPassant) {
        key ^= hashKeyEnPassant[enPassant - 1];
        enPassant = 0;
    }
    if (m & ChessMove::PAWN_DOUBLE) {
        enPassant = u8((t & 7) + 1);
        key ^= hashKeyEnPassant[t & 7];
    }
    const u64 both = (1ULL << f) | (1ULL << t);
    bbPiece[c][pc] ^= both;
    bbColor[c] ^= both;
    bbOccupied ^= both;
    pieceAt[f] = 0;
    pieceAt[t] = u8(pc);
    const i32* mid = pieceSquareMiddlegame[c][pc];
    const i32* end = pieceSquareEndgame[c][pc];
    pstMid[c] += mid[t] - mid[f];
    pstEnd[c] += end[t] - end[f];
    if (castle) {
        // The origin alone matters here: the destination was empty, so no rook with a castling
        // right can have stood on it.
        const u8 rights = castle & castleMask[f];
        if (rights != castle) {
            key ^= hashKeyCastling[castle] ^ hashKeyCastling[rights];
            castle = rights;
        }
    }
    hashKey = key;
    side = c ^ 1;
    xside = c;
}

void ChessBoardNode::unMakeMove(ChessMove move) {
    const u32 m = move.moveInt;
    const u32 pc = (m >> 12) & 7;
    if ((m & SPECIAL_BITS) || pc == KING) {
        if (!(m & UNUSUAL_BITS) && pc != KING) unMakeCapture(*this, move);
        else unMakeSpecialMove(move);
        return;
    }
    // popUndo restores key, clock, en passant and rights; material and phase were not touched on
    // this path, so only the piece and its table sums go back.
    const u32 c = xside, f = m & 63, t = (m >> 6) & 63;
    side = c;
    xside = c ^ 1;
    popUndo(*this);
    const u64 both = (1ULL << f) | (1ULL << t);
    bbPiece[c][pc] ^= both;
    bbColor[c] ^= both;
    bbOccupied ^= both;
    pieceAt[t] = 0;
    pieceAt[f] = u8(pc);
    const i32* mid = pieceSquareMiddlegame[c][pc];
    const i32* end = pieceSquareEndgame[c][pc];
    pstMid[c] += mid[f] - mid[t];
    pstEnd[c] += end[f] - end[t];
}

void ChessBoardNode::makeNullMove() {
    // Takes an undo entry but adds nothing to historyKey. unMakeNullMove therefore cannot use
    // popUndo, which would also drop a history entry that belongs to a real move.
    assert(undoCount < MAX_UNDO);
    ChessMoveUndo& u = undo[undoCount++];
    u.hashKey = hashKey;
    u.move = ChessMove();
    u.castle = castle;
    u.enPassant = enPassant;
    u.halfMoveClock = halfMoveClock;
    // No repetition reaches back across a pass.
    halfMoveClock = 0;
    if (enPassant) {
        hashKey ^= hashKeyEnPassant[enPassant - 1];
        enPassant = 0;
    }
    hashKey ^= hashKeySide;
    side ^= 1;
    xside ^= 1;
}

void ChessBoardNode::unMakeNullMove() {
    // Castling rights are not copied back because passing never changes them.
    const ChessMoveUndo& u = undo[--undoCount];
    side ^= 1;
    xside ^= 1;
    hashKey = u.hashKey;
    enPassant = u.enPassant;
    halfMoveClock = u.halfMoveClock;
}
