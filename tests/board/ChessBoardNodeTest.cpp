/*
 * Checks the Zobrist keys, the piece-square tables and the state that a board node derives from a
 * FEN text: material, phase, piece counts, rights, en passant and hash key. Most tests build a
 * node with nodeFromFen and compare its fields with literal values or with a recount such as
 * createHashKey. Squares run from a1 = 0 along each rank to h8 = 63, so e1 is 4 and e8 is 60. The
 * table test builds no node and therefore fills the tables itself.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/BoardTestSupport.h"
#include "board/Zobrist.h"

namespace {
const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
}

TEST(Zobrist, FixedRowsAndCastlingKeys) {
    EXPECT_EQ(hashKeySide, 0xf039404e0dd3333fULL);
    EXPECT_EQ(hashkey_castleWhiteShort, 0x71fddf9ef5b5def6ULL);
    EXPECT_EQ(hashKeyEnPassant[0], 0x9052fed81a8ca4faULL);
    EXPECT_EQ(hashKeyPiece[hashPieceIndex(PAWN, BLACK, 0)], 0x64d79b552a559d7fULL);
    const u64 single[4] = {hashkey_castleWhiteShort, hashkey_castleWhiteLong, hashkey_castleBlackShort,
                           hashkey_castleBlackLong};
    // Row r is a set of rights, one bit for each entry of single. Row 5 (binary 0101) must equal
    // white short XOR black short, and row 0 must be 0, so a position without rights adds nothing
    // to the key.
    for (int r = 0; r < 16; r++) {
        u64 k = 0;
        for (int b = 0; b < 4; b++)
            if (r & (1 << b)) k ^= single[b];
        EXPECT_EQ(hashKeyCastling[r], k) << r;
    }
    for (int s = 0; s < 64; s++)
        for (int c = 0; c < 2; c++) {
            // Codes EMPTY and 7 are no pieces. Their zero keys make an XOR with them a no-op,
            // while a zero key for a real piece would hide it from the hash.
            EXPECT_EQ(hashKeyPiece[hashPieceIndex(EMPTY, c, s)], 0u);
            EXPECT_EQ(hashKeyPiece[hashPieceIndex(7, c, s)], 0u);
            for (int t = PAWN; t <= KING; t++) EXPECT_NE(hashKeyPiece[hashPieceIndex(t, c, s)], 0u);
        }
}

TEST(ChessBoardNode, InitialPosition) {
    auto node = nodeFromFen(START);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->material[0], 4075);
    EXPECT_EQ(node->material[1], 4075);
    EXPECT_EQ(node->phaseMaterial[0], 12);
    EXPECT_EQ(node->phaseMaterial[1], 12);
    EXPECT_EQ(node->gamePhase, 0);
    EXPECT_EQ(node->kingSquare[BLACK], 60u);
    EXPECT_EQ(node->kingSquare[WHITE], 4u);
    EXPECT_EQ(node->castle, 15);
    // One hex digit per piece kind, the two sides 32 bits apart. Each half reads 12228: eight
    // pawns in the lowest digit, one queen in the highest.
    EXPECT_EQ(node->matCount, 0x1222800012228ULL);
    // Black's tables are White's mirrored by rank, so a symmetric position must give equal sums.
    EXPECT_EQ(node->pstMid[0], node->pstMid[1]);
    EXPECT_EQ(node->pstEnd[0], node->pstEnd[1]);
    // The mask picks the lowest digit of each half, the pawn counts, so the result is non-zero
    // while either side has a pawn.
    EXPECT_TRUE(node->matCount & 0xf0000000fULL);
    expectConsistent(*node, "start");
    EXPECT_TRUE(node->isPlayable());
}

TEST(ChessBoardNode, BareKingsAndKeys) {
    auto node = nodeFromFen("8/8/4k3/8/8/4K3/8/8 w - - 0 1");
    EXPECT_EQ(node->gamePhase, 3);
    EXPECT_EQ(node->material[0], 0);
    EXPECT_EQ(node->material[1], 0);
    EXPECT_EQ(node->matCount, 0u);
    EXPECT_FALSE(node->matCount & 0xf0000000fULL);
    // White to move, no rights and no en passant add nothing, so only the kings on e3 (20) and e6
    // (44) remain in the key.
    EXPECT_EQ(node->hashKey,
              hashKeyPiece[hashPieceIndex(KING, WHITE, 20)] ^ hashKeyPiece[hashPieceIndex(KING, BLACK, 44)]);
    auto black = nodeFromFen("8/8/4k3/8/8/4K3/8/8 b - - 0 1");
    EXPECT_EQ(node->hashKey ^ black->hashKey, hashKeySide);
}

TEST(ChessBoardNode, SetupDropsStateThatCannotBePlayed) {
    // Rights without rook or king at home, en passant without the pawn.
    auto node = nodeFromFen("4k2r/8/8/8/8/8/8/R3K3 w KQkq e6 0 1");
    // White has a rook on a1 but none on h1, Black one on h8 but none on a8, so one right survives
    // for each side.
    EXPECT_EQ(node->castle, CASTLE_WHITE_LONG | CASTLE_BLACK_SHORT);
    EXPECT_EQ(node->enPassant, 0);
    auto ep = nodeFromFen("4k3/8/8/4p3/8/8/8/4K3 w - e6 0 1");
    // The field holds the file plus one: the e-file gives 5, and 0 is left to mean no en passant.
    EXPECT_EQ(ep->enPassant, 5);
    // The pawn on e5 is there, but the knight stands on the target square e6, so no double step
    // can just have passed over it.
    auto blocked = nodeFromFen("4k3/8/4n3/4p3/8/8/8/4K3 w - e6 0 1");
    EXPECT_EQ(blocked->enPassant, 0);
    EXPECT_EQ(blocked->hashKey, blocked->createHashKey());
}

TEST(ChessBoardNode, Playable) {
    EXPECT_FALSE(nodeFromFen("8/8/8/8/8/8/8/4K3 w - - 0 1")->isPlayable());           // no black king
    EXPECT_FALSE(nodeFromFen("4k3/8/8/8/8/8/8/4R1K1 w - - 0 1")->isPlayable());         // side not to move in check
    EXPECT_TRUE(nodeFromFen("4k3/8/8/8/8/8/8/4R1K1 b - - 0 1")->isPlayable());
}

TEST(ChessBoardNode, PrintPieceAscii) {
    auto node = nodeFromFen(START);
    testing::internal::CaptureStdout();
    node->printPieceAscii();
    // Flushes buffered output so that the captured text is complete when it is read.
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string sep = "|---|---|---|---|---|---|---|---|\n";
    EXPECT_EQ(out.substr(0, sep.size()), sep);
    EXPECT_NE(out.find(sep + "| r | n | b | q | k | b | n | r |\n" + sep), std::string::npos);
    EXPECT_NE(out.find("| P | P | P | P | P | P | P | P |\n" + sep + "| R | N | B | Q | K | B | N | R |"),
              std::string::npos);
    EXPECT_NE(out.find("|   |   |   |   |   |   |   |   |"), std::string::npos);
    // "White to play" and its line end are 14 characters, so this also shows that nothing follows
    // them.
    EXPECT_EQ(out.substr(out.size() - 14), "White to play\n");
    auto black = nodeFromFen("4k3/8/8/8/8/8/8/4K3 b - - 0 1");
    testing::internal::CaptureStdout();
    black->printPieceAscii();
    std::fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Black to play\n"), std::string::npos);
}

TEST(PieceSquareTables, WhiteHalfMirrorsBlack) {
    initBoardTables();
    for (int t = 0; t < 8; t++)
        for (int s = 0; s < 64; s++) {
            // XOR with 56 flips the rank and keeps the file: e4 (28) becomes e5 (36).
            EXPECT_EQ(pieceSquareMiddlegame[WHITE][t][s], pieceSquareMiddlegame[BLACK][t][s ^ 56]);
            EXPECT_EQ(pieceSquareEndgame[WHITE][t][s], pieceSquareEndgame[BLACK][t][s ^ 56]);
            if (t == QUEEN) {
                EXPECT_EQ(pieceSquareMiddlegame[BLACK][t][s], 0);
            }
            if (t == PAWN || t == ROOK) {
                EXPECT_EQ(pieceSquareEndgame[BLACK][t][s], 0);
            }
            if (t == EMPTY || t == 7) {
                EXPECT_EQ(pieceSquareMiddlegame[BLACK][t][s], 0);
                EXPECT_EQ(pieceSquareEndgame[BLACK][t][s], 0);
            }
        }
    EXPECT_EQ(pieceSquareMiddlegame[BLACK][KING][62], 32);  // g8
    EXPECT_EQ(pieceSquareMiddlegame[WHITE][KING][6], 32);   // g1
    EXPECT_EQ(pieceSquareMiddlegame[WHITE][PAWN][28], 12);  // e4
    EXPECT_EQ(pieceSquareMiddlegame[BLACK][PAWN][36], 12);  // e5
    EXPECT_EQ(pieceSquareMiddlegame[WHITE][PAWN][12], -10); // e2
    EXPECT_EQ(pieceSquareMiddlegame[WHITE][KNIGHT][0], -40);
    EXPECT_EQ(pieceSquareEndgame[WHITE][KNIGHT][0], -40);
    EXPECT_EQ(pieceSquareMiddlegame[WHITE][KNIGHT][27], 8);
    EXPECT_EQ(pieceSquareEndgame[WHITE][KNIGHT][27], 8);
    EXPECT_EQ(pieceSquareMiddlegame[WHITE][BISHOP][9], 8);  // b2
    EXPECT_EQ(pieceSquareEndgame[WHITE][QUEEN][27], 16);
    EXPECT_EQ(pieceSquareEndgame[BLACK][KING][63], -50);
    EXPECT_EQ(pieceSquareMiddlegame[WHITE][ROOK][3], 0);
    EXPECT_EQ(pieceSquareMiddlegame[WHITE][ROOK][56], -4);
    // A fill that added to the old values instead of replacing them would turn 12 into 24.
    initPieceSquareTables();  // running it again changes nothing
    EXPECT_EQ(pieceSquareMiddlegame[WHITE][PAWN][28], 12);
    // The pairs 8/9 and 20/21 pin the edges between phases. The start position has 12 + 12 = 24,
    // and the larger sum 40 must still give phase 0.
    EXPECT_EQ(gamePhaseOf(0), 3);
    EXPECT_EQ(gamePhaseOf(8), 2);
    EXPECT_EQ(gamePhaseOf(9), 1);
    EXPECT_EQ(gamePhaseOf(20), 1);
    EXPECT_EQ(gamePhaseOf(21), 0);
    EXPECT_EQ(gamePhaseOf(40), 0);
}
