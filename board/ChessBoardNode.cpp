#include "board/ChessBoardNode.h"

#include <cstdio>
#include <cstring>

#include "board/BitCount.h"
#include "board/PieceSquareTables.h"
#include "board/Zobrist.h"

void ChessBoardNode::setPosition(const char* board, int sideToMove, int castleRights, int enPassantFile,
                                 int halfMoves) {
    bbOccupied = 0;
    std::memset(bbColor, 0, sizeof bbColor);
    std::memset(bbPiece, 0, sizeof bbPiece);
    std::memset(material, 0, sizeof material);
    std::memset(phaseMaterial, 0, sizeof phaseMaterial);
    std::memset(pstMid, 0, sizeof pstMid);
    std::memset(pstEnd, 0, sizeof pstEnd);
    std::memset(pieceAt, 0, sizeof pieceAt);
    kingSquare[0] = kingSquare[1] = 0;
    matCount = 0;
    undoCount = 0;
    historyCount = 0;

    for (int s = 0; s < 64; s++) {
        const int v = board[s];
        const int t = v < 0 ? -v : v;
        if (t < PAWN || t > KING) continue;
        const int c = v > 0 ? WHITE : BLACK;
        const u64 b = 1ULL << s;
        bbPiece[c][t] |= b;
        bbColor[c] |= b;
        bbOccupied |= b;
        pieceAt[s] = u8(t);
        material[c] += PieceCaptureValue[t];
        matCount += matCountMask[c][t];
        pstMid[c] += pieceSquareMiddlegame[c][t][s];
        pstEnd[c] += pieceSquareEndgame[c][t][s];
        if (t == KING) kingSquare[c] = u32(s);
        else phaseMaterial[c] += PieceGamePhaseValue[t];
    }

    side = sideToMove ? WHITE : BLACK;
    xside = side ^ 1;

    // Keep only rights that makeMove can honour: king and rook at home.
    int rights = castleRights & CASTLE_ALL;
    const u64 wk = bbPiece[WHITE][KING], wr = bbPiece[WHITE][ROOK];
    const u64 bk = bbPiece[BLACK][KING], br = bbPiece[BLACK][ROOK];
    if (!(wk & bbMask[SQ_E1]) || !(wr & bbMask[SQ_H1])) rights &= ~CASTLE_WHITE_SHORT;
    if (!(wk & bbMask[SQ_E1]) || !(wr & bbMask[SQ_A1])) rights &= ~CASTLE_WHITE_LONG;
    if (!(bk & bbMask[SQ_E8]) || !(br & bbMask[SQ_H8])) rights &= ~CASTLE_BLACK_SHORT;
    if (!(bk & bbMask[SQ_E8]) || !(br & bbMask[SQ_A8])) rights &= ~CASTLE_BLACK_LONG;
    castle = u8(rights);

    // An en-passant capture removes the pawn behind the target square, so the
    // pawn must be there and the target empty.
    enPassant = 0;
    if (enPassantFile >= 1 && enPassantFile <= 8) {
        const int target = int(enPassantTarget(side, u32(enPassantFile)));
        const int pawnSquare = side == WHITE ? target - 8 : target + 8;
        if ((bbPiece[xside][PAWN] & bbMask[pawnSquare]) && !(bbOccupied & bbMask[target]))
            enPassant = u8(enPassantFile);
    }
    halfMoveClock = u8(halfMoves < 0 ? 0 : halfMoves > 255 ? 255 : halfMoves);
    gamePhase = gamePhaseOf(phaseMaterial[0] + phaseMaterial[1]);
    hashKey = createHashKey();
}

bool ChessBoardNode::isPlayable() const {
    if (popCount(bbPiece[WHITE][KING]) != 1 || popCount(bbPiece[BLACK][KING]) != 1) return false;
    if (kingSquare[WHITE] != u32(lsb(bbPiece[WHITE][KING])) || kingSquare[BLACK] != u32(lsb(bbPiece[BLACK][KING])))
        return false;
    return !isAttacked(kingSquare[xside], int(side));
}

u64 ChessBoardNode::createHashKey() const {
    u64 key = 0;
    for (int s = 0; s < 64; s++) {
        const int t = pieceAt[s];
        if (!t) continue;
        if (bbColor[WHITE] & bbMask[s]) key ^= hashKeyPiece[hashPieceIndex(t, WHITE, s)];
        else if (bbColor[BLACK] & bbMask[s]) key ^= hashKeyPiece[hashPieceIndex(t, BLACK, s)];
    }
    if (enPassant) key ^= hashKeyEnPassant[(enPassant - 1) & 7];
    key ^= hashKeyCastling[castle & CASTLE_ALL];
    if (side == BLACK) key ^= hashKeySide;
    return key;
}

void ChessBoardNode::printPieceAscii() const {
    static const char PieceNameW[] = " PNBRQK?";
    static const char PieceNameB[] = " pnbrqk?";
    const char* separator = "|---|---|---|---|---|---|---|---|";
    std::printf("%s\n", separator);
    for (int rank = 7; rank >= 0; rank--) {
        char line[40];
        int n = 0;
        line[n++] = '|';
        for (int file = 0; file < 8; file++) {
            const int s = rank * 8 + file;
            const int t = pieceAt[s] & 7;
            line[n++] = ' ';
            line[n++] = (bbColor[WHITE] & bbMask[s]) ? PieceNameW[t] : PieceNameB[t];
            line[n++] = ' ';
            line[n++] = '|';
        }
        line[n] = 0;
        std::printf("%s\n%s\n", line, separator);
    }
    std::printf("%s\n", side == WHITE ? "White to play" : "Black to play");
}
