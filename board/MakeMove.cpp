#include "board/MakeMove.h"

#include <cassert>

#include "board/ChessBoardNode.h"
#include "board/Zobrist.h"
#include "eval/PieceSquareTables.h"

const u8 castleInit[2] = {0xF3, 0xFC};
const u32 castleTowerFrom[2][8] = {{0, 0, 56, 0, 0, 0, 63, 0}, {0, 0, 0, 0, 0, 0, 7, 0}};
const u32 castleTowerTo[2][8] = {{0, 0, 59, 0, 0, 0, 61, 0}, {0, 0, 3, 0, 0, 0, 5, 0}};
const i32 EnPassantOffset[2] = {8, -8};

// A move from or to a corner or a king's home square loses the rights tied to
// it. While rights are only held with king and rook at home (setPosition
// drops the others), this equals the rules "a rook leaves or is captured on
// its corner" and "the king moves".
const u8 castleSquareMask[64] = {
    15 & ~CASTLE_WHITE_LONG, 15, 15, 15, 15 & ~(CASTLE_WHITE_SHORT | CASTLE_WHITE_LONG), 15, 15, 15 & ~CASTLE_WHITE_SHORT,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15, 15, 15, 15, 15, 15, 15, 15,
    15 & ~CASTLE_BLACK_LONG, 15, 15, 15, 15 & ~(CASTLE_BLACK_SHORT | CASTLE_BLACK_LONG), 15, 15, 15 & ~CASTLE_BLACK_SHORT,
};

namespace {
inline u64 pieceKey(int type, int color, int square) { return hashkey_piece[hashPieceIndex(type, color, square)]; }
}  // namespace

void ChessBoardNode::makeMove(ChessMove move) {
    assert(undoCount < MAX_UNDO && historyCount < MAX_UNDO);
    const u32 m = move.moveInt;
    const int c = int(side), o = int(xside);
    const u32 f = m & 63, t = (m >> 6) & 63;
    const int pc = (m >> 12) & 7, cap = (m >> 15) & 7, promo = (m >> 18) & 7;
    const u64 fromBB = 1ULL << f, toBB = 1ULL << t;

    ChessMoveUndo& u = undo[undoCount++];
    u.hashKey = hashKey;
    u.move = move;
    u.castle = castle;
    u.enPassant = enPassant;
    u.halfMoveClock = halfMoveClock;
    historyKey[historyCount++] = hashKey;

    u64 key = hashKey ^ hashkey_side;
    halfMoveClock = (cap || pc == PAWN) ? 0 : u8(halfMoveClock + 1);

    bbPiece[c][pc] ^= fromBB;
    bbColor[c] ^= fromBB;
    bbOccupied ^= fromBB;
    pieceAt[f] = 0;
    key ^= pieceKey(pc, c, f);
    pstMid[c] -= piece_square_table_middlegame[c][pc][f];
    pstEnd[c] -= piece_square_table_endgame[c][pc][f];

    if (enPassant) key ^= hashkey_enpassant[enPassant - 1];

    if (cap) {
        material[o] -= PieceCaptureValue[cap];
        phaseMaterial[o] -= PieceGamePhaseValue[cap];
        matCount -= matCountMask[o][cap];
        u32 cs = t;
        if (m & ChessMove::EN_PASSANT_FLAG) {
            cs = u32(int(t) + EnPassantOffset[c]);
            bbOccupied ^= 1ULL << cs;
            pieceAt[cs] = 0;
        }
        const u64 capBB = 1ULL << cs;
        bbPiece[o][cap] ^= capBB;
        bbColor[o] ^= capBB;
        key ^= pieceKey(cap, o, int(cs));
        pstMid[o] -= piece_square_table_middlegame[o][cap][cs];
        pstEnd[o] -= piece_square_table_endgame[o][cap][cs];
    }

    int placed = pc;
    if (promo) {
        material[c] += PieceCaptureValue[promo] - PieceCaptureValue[PAWN];
        phaseMaterial[c] += PieceGamePhaseValue[promo];
        matCount += matCountMask[c][promo] - matCountMask[c][PAWN];
        placed = promo;
    }
    bbPiece[c][placed] ^= toBB;
    bbColor[c] ^= toBB;
    bbOccupied |= toBB;
    pieceAt[t] = u8(placed);
    key ^= pieceKey(placed, c, int(t));
    pstMid[c] += piece_square_table_middlegame[c][placed][t];
    pstEnd[c] += piece_square_table_endgame[c][placed][t];

    if (m & ChessMove::PAWN_DOUBLE) {
        enPassant = u8((t & 7) + 1);
        key ^= hashkey_enpassant[t & 7];
    } else {
        enPassant = 0;
    }

    if (pc == KING) {
        if (m & ChessMove::CASTLE_FLAG) {
            const u32 rf = castleTowerFrom[c][t & 7], rt = castleTowerTo[c][t & 7];
            const u64 rookBB = (1ULL << rf) | (1ULL << rt);
            bbPiece[c][ROOK] ^= rookBB;
            bbColor[c] ^= rookBB;
            bbOccupied ^= rookBB;
            pieceAt[rf] = 0;
            pieceAt[rt] = ROOK;
            key ^= pieceKey(ROOK, c, int(rf)) ^ pieceKey(ROOK, c, int(rt));
            pstMid[c] += piece_square_table_middlegame[c][ROOK][rt] - piece_square_table_middlegame[c][ROOK][rf];
            pstEnd[c] += piece_square_table_endgame[c][ROOK][rt] - piece_square_table_endgame[c][ROOK][rf];
        }
        kingSquare[c] = t;
    }

    if (castle) {
        const u8 rights = castle & castleSquareMask[f] & castleSquareMask[t];
        if (rights != castle) {
            key ^= hashkey_castling[castle] ^ hashkey_castling[rights];
            castle = rights;
        }
    }

    hashKey = key;
    gamePhase = gamePhaseOf(phaseMaterial[0] + phaseMaterial[1]);
    side = u32(o);
    xside = u32(c);
}

void ChessBoardNode::unMakeMove(ChessMove move) {
    const u32 m = move.moveInt;
    const int c = int(xside), o = int(side);
    const u32 f = m & 63, t = (m >> 6) & 63;
    const int pc = (m >> 12) & 7, cap = (m >> 15) & 7, promo = (m >> 18) & 7;
    const u64 fromBB = 1ULL << f, toBB = 1ULL << t;

    side = u32(c);
    xside = u32(o);
    historyCount--;

    int placed = pc;
    if (promo) {
        material[c] += PieceCaptureValue[PAWN] - PieceCaptureValue[promo];
        phaseMaterial[c] -= PieceGamePhaseValue[promo];
        matCount += matCountMask[c][PAWN] - matCountMask[c][promo];
        placed = promo;
    }
    bbPiece[c][placed] ^= toBB;
    bbColor[c] ^= toBB;
    pstMid[c] -= piece_square_table_middlegame[c][placed][t];
    pstEnd[c] -= piece_square_table_endgame[c][placed][t];

    if (!cap || (m & ChessMove::EN_PASSANT_FLAG)) {
        bbOccupied ^= toBB;
        pieceAt[t] = 0;
    }
    if (cap) {
        material[o] += PieceCaptureValue[cap];
        phaseMaterial[o] += PieceGamePhaseValue[cap];
        matCount += matCountMask[o][cap];
        const u32 cs = (m & ChessMove::EN_PASSANT_FLAG) ? u32(int(t) + EnPassantOffset[c]) : t;
        const u64 capBB = 1ULL << cs;
        bbPiece[o][cap] |= capBB;
        bbColor[o] |= capBB;
        bbOccupied |= capBB;
        pieceAt[cs] = u8(cap);
        pstMid[o] += piece_square_table_middlegame[o][cap][cs];
        pstEnd[o] += piece_square_table_endgame[o][cap][cs];
    }

    bbPiece[c][pc] |= fromBB;
    bbColor[c] |= fromBB;
    bbOccupied |= fromBB;
    pieceAt[f] = u8(pc);
    pstMid[c] += piece_square_table_middlegame[c][pc][f];
    pstEnd[c] += piece_square_table_endgame[c][pc][f];

    if (pc == KING) {
        if (m & ChessMove::CASTLE_FLAG) {
            const u32 rf = castleTowerFrom[c][t & 7], rt = castleTowerTo[c][t & 7];
            const u64 rookBB = (1ULL << rf) | (1ULL << rt);
            bbPiece[c][ROOK] ^= rookBB;
            bbColor[c] ^= rookBB;
            bbOccupied ^= rookBB;
            pieceAt[rt] = 0;
            pieceAt[rf] = ROOK;
            pstMid[c] += piece_square_table_middlegame[c][ROOK][rf] - piece_square_table_middlegame[c][ROOK][rt];
            pstEnd[c] += piece_square_table_endgame[c][ROOK][rf] - piece_square_table_endgame[c][ROOK][rt];
        }
        kingSquare[c] = f;
    }

    const ChessMoveUndo& u = undo[--undoCount];
    gamePhase = gamePhaseOf(phaseMaterial[0] + phaseMaterial[1]);
    hashKey = u.hashKey;
    castle = u.castle;
    enPassant = u.enPassant;
    halfMoveClock = u.halfMoveClock;
}
