#pragma once
// One position with everything needed to walk forward and back from it.
#include "board/BitBoards.h"
#include "board/BoardLimits.h"
#include "board/Castling.h"
#include "board/ChessMove.h"

constexpr int MAX_UNDO = 2048 + MAX_PLY;  // a game of 2048 moves and a full search from its end

struct ChessMoveUndo {
    u64 hashKey;
    ChessMove move;
    u8 castle;
    u8 enPassant;
    u8 halfMoveClock;
    u8 inCheck;
};

class ChessBoardNode {
public:
    u64 bbOccupied;
    u64 bbColor[2];
    u64 bbPiece[2][8];
    u64 hashKey;
    i32 material[2];
    u32 side;
    u32 xside;
    i32 gamePhase;
    i32 phaseMaterial[2];
    i32 pstMid[2];
    i32 pstEnd[2];
    // Piece counts in four-bit fields, black from bit 0 and white from bit 32:
    // pawns in bits 0-3 (32-35), then knights, bishops, rooks and queens. The
    // whole value is the material signature that the ending table switches on.
    u64 matCount;
    // CastleRight bits of the rights still held (CASTLE_ALL at the start).
    u8 castle;
    // File of the en-passant target square plus one (1 = a .. 8 = h), 0 when
    // the last move was no double step.
    u8 enPassant;
    u8 halfMoveClock;
    u32 kingSquare[2];
    u8 pieceAt[64];
    // The game's castlings, by colour and side (Castling.h), and the rights
    // that survive a move from or to each square: all but those of a king's
    // or castling rook's starting square. Fixed by setPosition.
    CastleRule castling[2][2];
    u8 castleMask[64];
    // A Chess960 game: castling moves are written as the king taking its own
    // rook, and FEN castling fields as rook files.
    bool chess960;
    u32 undoCount;
    ChessMoveUndo undo[MAX_UNDO];
    u32 historyCount;
    u64 historyKey[MAX_UNDO];

    // Clears the node and sets it up from 64 signed piece codes (+type white,
    // -type black) and the state values. `castle` is a castle value
    // (Castling.h): rights, and for Chess960 the flag and rook files. Castling
    // rights whose king and rook are not on their starting squares (e1 and
    // the corners, or for Chess960 the back rank with the king between the
    // rooks), and an en-passant file without the pawn that made the double
    // step (or with its target square occupied), are dropped: the generators
    // and makeMove trust both.
    void setPosition(const char* board, int side, int castle, int enPassant, int halfMoveClock);
    // The castle value of the position: the rights held, and for a Chess960
    // game the flag and the rook file of every castling the game has.
    int castleValue() const;
    // Each colour has exactly one king and the side not to move is not in
    // check: the positions the generators can be run on.
    bool isPlayable() const;

    // Position key computed from scratch.
    u64 createHashKey() const;
    void printPieceAscii() const;

    void makeMove(ChessMove move);
    void unMakeMove(ChessMove move);
    // Passes the move to the other side; the record keeps the node's own
    // search flags untouched, as makeMove does.
    void makeNullMove();
    void unMakeNullMove();
    // The longer paths of makeMove/unMakeMove: captures, promotions, flags, king moves.
    void makeSpecialMove(ChessMove move);
    void unMakeSpecialMove(ChessMove move);

    unsigned generateMoves(ChessMoveSort* list, bool inCheck);
    unsigned generateMovesC(ChessMoveSort* list);
    unsigned generateMovesNC(ChessMoveSort* list);
    unsigned generateKingEvasion(ChessMoveSort* list);

    bool isAttacked(unsigned square, int color) const;
    bool isPinned(unsigned square, int color) const;
    u64 findPinnedPieces(int color) const;
    bool validMove(const ChessMove& move) const;
    // The castling's king path is not attacked by `attacker`, nor its
    // destination once the rook has left: with the path empty, the castling
    // is legal as a whole.
    bool castleSafe(const CastleRule& rule, int attacker) const;

    // Pieces of one colour and type (not kings), read from matCount.
    int pieceCount(int color, int type) const { return int((matCount >> (32 * color + 4 * (type - 1))) & 0xf); }

    // The side to move is in check.
    bool inCheck() const { return isAttacked(kingSquare[side], int(xside)); }
    // After this pseudo-legal move of the side to move, the other side would be in check.
    bool givesCheck(ChessMove move) const;
};

// Inline because the legality test after every made move runs it: cheapest
// tables first, stopping at the first hit. A slider lookup is only made when
// some slider stands on the square's lines at all.
inline bool ChessBoardNode::isAttacked(unsigned square, int color) const {
    const u64* p = bbPiece[color];
    if (bbPawnAttack[color ^ 1][square] & p[PAWN]) return true;
    if (bbKnightAttack[square] & p[KNIGHT]) return true;
    const u64 diagonal = p[BISHOP] | p[QUEEN];
    if ((bbBishopRays[square] & diagonal) && (bishopMagicAttack(square, bbOccupied) & diagonal)) return true;
    const u64 straight = p[ROOK] | p[QUEEN];
    if ((bbRookRays[square] & straight) && (rookMagicAttack(square, bbOccupied) & straight)) return true;
    if (bbKingAttack[square] & p[KING]) return true;
    return false;
}

// The square a pawn of `color` captures en passant onto, from the node's
// enPassant value (file + 1, not 0): on the sixth rank for white, the third
// for black.
inline constexpr u32 enPassantTarget(u32 color, u32 enPassantFile) {
    return (color == WHITE ? u32(SQ_A6) : u32(SQ_A3)) + enPassantFile - 1;
}

// After makeMove: the side that just moved left its own king attacked, so the
// move was not legal.
inline bool moverKingAttacked(const ChessBoardNode& node) {
    return node.isAttacked(node.kingSquare[node.xside], int(node.side));
}

// A generated move that does not leave the mover's king attacked; the node
// is left as it was.
inline bool isLegalMove(ChessBoardNode& node, ChessMove move) {
    node.makeMove(move);
    const bool legal = !moverKingAttacked(node);
    node.unMakeMove(move);
    return legal;
}
