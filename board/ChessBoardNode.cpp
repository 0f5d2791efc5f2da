/*
 * Builds a complete position from 64 signed piece codes and derives the redundant values kept
 * beside it: bitboards, piece list, material and piece-square sums, castling rules and hash key.
 * The pieces go in first, because the castling and en-passant checks read the finished bitboards
 * and king squares, and the key comes last. The stored rights and rules can be turned back into
 * the encoded castle value that set them up. A board without proper kings is accepted here, so
 * playability is a separate test. The bitboard tables must be filled beforehand.
 */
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
        // Codes outside PAWN..KING count as an empty square, so they never index the tables below.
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
        // With several kings of one colour the highest square wins; with none the entry stays 0,
        // which is also a1, so the king count must be checked before trusting it.
        if (t == KING) kingSquare[c] = u32(s);
        else phaseMaterial[c] += PieceGamePhaseValue[t];
    }

    side = sideToMove ? WHITE : BLACK;
    xside = side ^ 1;

    // Keep only rights that makeMove can honour: king and rook where the
    // game starts them, the king between its rooks on its first rank.
    chess960 = (castleRights & CASTLE_CHESS960) != 0;
    int rights = castleRights & CASTLE_ALL;
    // Each square starts by keeping all rights. With all four standard castlings, e1 ends at 12
    // (both white rights cleared), h1 at 14 and a1 at 13.
    std::memset(castleMask, CASTLE_ALL, sizeof castleMask);
    for (int c = BLACK; c <= WHITE; c++) {
        const u32 base = c == WHITE ? u32(SQ_A1) : u32(SQ_A8);
        const u32 k = kingSquare[c];
        const bool kingHome = popCount(bbPiece[c][KING]) == 1 && squareRank(int(k)) == squareRank(int(base)) &&
                              (chess960 || k == base + 4);
        for (int sideOfKing = CASTLE_SHORT; sideOfKing <= CASTLE_LONG; sideOfKing++) {
            CastleRule& rule = castling[c][sideOfKing];
            // Reset even when the right is absent, so no rule from an earlier game survives.
            rule = CastleRule{};
            const int right = castleRightOf(c, sideOfKing);
            if (!(rights & right)) continue;
            int file = castleRookFile(castleRights, right);
            if (file < 0) file = sideOfKing == CASTLE_SHORT ? 7 : 0;
            const u32 rookSquare = base + u32(file);
            const bool rookOutside = sideOfKing == CASTLE_SHORT ? file > squareFile(int(k)) : file < squareFile(int(k));
            // A dropped right leaves its rule empty and castleMask untouched, so the three always
            // agree.
            if (!kingHome || !rookOutside || !(bbPiece[c][ROOK] & bbMask[rookSquare])) {
                rights &= ~right;
                continue;
            }
            setCastleRule(rule, c, sideOfKing, k, rookSquare);
            castleMask[k] &= u8(~right);
            castleMask[rookSquare] &= u8(~right);
        }
    }
    castle = u8(rights);

    // An en-passant capture removes the pawn behind the target square, so the
    // pawn must be there and the target empty.
    enPassant = 0;
    if (enPassantFile >= 1 && enPassantFile <= 8) {
        // White to move with file 5 gives target 40 + 5 - 1 = 44 (e6), and the black pawn must
        // stand on 36 (e5).
        const int target = int(enPassantTarget(side, u32(enPassantFile)));
        const int pawnSquare = side == WHITE ? target - 8 : target + 8;
        if ((bbPiece[xside][PAWN] & bbMask[pawnSquare]) && !(bbOccupied & bbMask[target]))
            enPassant = u8(enPassantFile);
    }
    halfMoveClock = u8(halfMoves < 0 ? 0 : halfMoves > 255 ? 255 : halfMoves);
    gamePhase = gamePhaseOf(phaseMaterial[0] + phaseMaterial[1]);
    // The key reads pieces, side, castle and enPassant, so all four must be final by now.
    hashKey = createHashKey();
}

// Files are written for each rule set up, even if its right has since been lost; setPosition
// ignores those. White's short right alone with a rook on h1 gives 1 + 16 + (8 << 8) = 0x811.
int ChessBoardNode::castleValue() const {
    int value = castle;
    if (!chess960) return value;
    value |= CASTLE_CHESS960;
    for (int c = BLACK; c <= WHITE; c++)
        for (const CastleRule& rule : castling[c])
            if (rule.right) value = castleWithRookFile(value, rule.right, squareFile(int(rule.rookSquare)));
    return value;
}

bool ChessBoardNode::isPlayable() const {
    // This test comes first because lsb has no defined result for an empty bitboard.
    if (popCount(bbPiece[WHITE][KING]) != 1 || popCount(bbPiece[BLACK][KING]) != 1) return false;
    if (kingSquare[WHITE] != u32(lsb(bbPiece[WHITE][KING])) || kingSquare[BLACK] != u32(lsb(bbPiece[BLACK][KING])))
        return false;
    return !isAttacked(kingSquare[xside], int(side));
}

// XOR makes the order of the squares irrelevant, so a key updated piece by piece can match this
// one.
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
        // A row takes 1 + 8 * 4 = 33 characters plus the terminator.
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
