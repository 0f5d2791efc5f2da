/*
 * Checks the precomputed attack tables in three ways: slider lookups against ray walks, chosen
 * entries against written-out values, and line directions against the sliders. The tables are
 * globals filled at run time, so each test starts with initBoardTables and can run alone or in any
 * order. The first test ties the magic lookups to the slow walks; the direction test then uses
 * those lookups as its own reference.
 */
#include <gtest/gtest.h>

#include "board/BitBoards.h"
#include "board/BitCount.h"
#include "board/BoardTestSupport.h"

namespace {
// The 64-bit one matters: an int shifted by 32 or more is undefined. Squares run from a1 = 0 along
// the ranks to h8 = 63.
u64 sq(int s) { return 1ULL << s; }
}  // namespace

TEST(BitBoards, MagicLookupEqualsRayWalkForEverySubset) {
    initBoardTables();
    for (int s = 0; s < 64; s++) {
        for (int kind = 0; kind < 2; kind++) {
            const MagicData& m = kind ? magicRookData[s] : magicBishopData[s];
            u64 subset = 0;
            int subsets = 0;
            do {
                const u64 walk = kind ? RookAttack(s, subset) : BishopAttack(s, subset);
                const u64 magic = kind ? rookMagicAttack(s, subset) : bishopMagicAttack(s, subset);
                ASSERT_EQ(magic, walk) << "square " << s << (kind ? " rook" : " bishop") << " subset " << subset;
                // Pieces outside the mask never change the answer.
                const u64 outside = ~m.mask & 0x9a3c5e71f0e1d2b4ULL;
                ASSERT_EQ(kind ? rookMagicAttack(s, subset | outside) : bishopMagicAttack(s, subset | outside), walk);
                // Steps through the subsets of the mask in rising order: the subtraction borrows
                // through the bits outside the mask, and the AND drops them. For mask 101 it gives
                // 000, 001, 100, 101 and then 000 again. The empty set is both first and last,
                // hence the do-while.
                subset = (subset - m.mask) & m.mask;
                subsets++;
            } while (subset);
            EXPECT_EQ(subsets, 1 << popCount(m.mask));
            // The shift leaves one index bit for each mask square: six squares on a1's bishop mask
            // give 64 - 6 = 58.
            EXPECT_EQ(m.shift, u32(64 - popCount(m.mask)));
        }
    }
}

TEST(BitBoards, MagicRecordsAndSlices) {
    initBoardTables();
    EXPECT_EQ(magicBishopData[0].mask, 0x40201008040200ULL);
    // Pins the constant itself: another magic that works equally well would pass the lookup test
    // and fail here.
    EXPECT_EQ(magicBishopData[0].magic, 0x849105100a8a0046ULL);
    EXPECT_EQ(magicBishopData[0].shift, 58u);
    EXPECT_EQ(magicBishopData[27].mask, 0x40221400142200ULL);
    EXPECT_EQ(magicBishopData[27].shift, 55u);
    EXPECT_EQ(magicRookData[0].mask, 0x101010101017eULL);
    EXPECT_EQ(magicRookData[0].shift, 52u);
    EXPECT_EQ(magicRookData[9].mask, 0x2020202027c00ULL);
    EXPECT_EQ(magicRookData[9].magic, 0x90400650002000ULL);
    EXPECT_EQ(magicRookData[63].mask, 0x7e80808080808000ULL);
    EXPECT_EQ(magicRookData[63].magic, 0x828002247008402ULL);
    size_t bishops = 0, rooks = 0;
    for (int s = 0; s < 64; s++) {
        // Slices lie back to back in square order. Bishop a1 with shift 58 takes 2^6 = 64 entries,
        // so b1's slice must start at entry 64.
        EXPECT_EQ(magicBishopData[s].table, magicTableBishop + bishops);
        EXPECT_EQ(magicRookData[s].table, magicTableRook + rooks);
        bishops += size_t(1) << (64 - magicBishopData[s].shift);
        rooks += size_t(1) << (64 - magicRookData[s].shift);
    }
    EXPECT_EQ(bishops, size_t(MAGIC_BISHOP_ENTRIES));
    EXPECT_EQ(rooks, size_t(MAGIC_ROOK_ENTRIES));
}

TEST(BitBoards, SliderExamples) {
    initBoardTables();
    EXPECT_EQ(rookMagicAttack(0, 0), (BB_FILE_A | BB_RANK_1) & ~sq(0));
    EXPECT_EQ(bishopMagicAttack(0, 0), 0x8040201008040200ULL);
    // Rook d4 with pieces on d6 and b4.
    const u64 expected = sq(35) | sq(43) | sq(19) | sq(11) | sq(3) | sq(28) | sq(29) | sq(30) | sq(31) | sq(26) | sq(25);
    // A ray includes its first blocker and stops there, so d7 and a4 are absent. The lookup takes
    // only occupancy, so a blocker's colour plays no part.
    EXPECT_EQ(rookMagicAttack(27, sq(43) | sq(25)), expected);
    EXPECT_EQ(queenMagicAttack(27, 0), rookMagicAttack(27, 0) | bishopMagicAttack(27, 0));
}

TEST(BitBoards, StepTables) {
    initBoardTables();
    // Edge files must not wrap round: a pawn on a2 has one target, not a second on the h-file.
    EXPECT_EQ(bbPawnAttack[WHITE][8], sq(17));       // a2: b3
    EXPECT_EQ(bbPawnAttack[WHITE][55], sq(62));      // h7: g8
    EXPECT_EQ(bbPawnAttack[WHITE][60], 0u);          // e8
    EXPECT_EQ(bbPawnAttack[BLACK][4], 0u);           // e1
    EXPECT_EQ(bbPawnAttack[BLACK][36], sq(27) | sq(29));
    EXPECT_EQ(bbKnightAttack[0], sq(17) | sq(10));   // a1: b3, c2
    EXPECT_EQ(popCount(bbKnightAttack[27]), 8);
    EXPECT_EQ(bbKnightAttack[63], sq(53) | sq(46));
    EXPECT_EQ(bbKingAttack[63], sq(62) | sq(54) | sq(55));
    EXPECT_EQ(popCount(bbKingAttack[27]), 8);
    for (int s = 0; s < 64; s++) EXPECT_EQ(bbMask[s], sq(s));
    for (int f = 0; f < 8; f++) {
        EXPECT_EQ(bbFile[f], BB_FILE_A << f);
        // The edge files need the guards: f = 0 would shift by -1, which is undefined, and f = 7
        // would shift by 8 and land on the a-file one rank up.
        const u64 around = (f > 0 ? BB_FILE_A << (f - 1) : 0) | (f < 7 ? BB_FILE_A << (f + 1) : 0);
        EXPECT_EQ(bbFileAround[f], around);
    }
}

TEST(BitBoards, Direction) {
    initBoardTables();
    // The codes are 1 for a file, 2 for a rank, 3 for a diagonal parallel to a1-h8, 4 for one
    // parallel to h1-a8, and 0 for no shared line or the same square.
    EXPECT_EQ(direction[0][63], 3);
    EXPECT_EQ(direction[7][56], 4);
    EXPECT_EQ(direction[0][56], 1);
    EXPECT_EQ(direction[0][7], 2);
    EXPECT_EQ(direction[0][17], 0);
    EXPECT_EQ(direction[28][28], 0);
    for (int a = 0; a < 64; a++)
        for (int b = 0; b < 64; b++) {
            ASSERT_EQ(direction[a][b], direction[b][a]);
            // Two distinct squares share a line exactly when an empty-board slider connects them.
            const bool line = (rookMagicAttack(a, 0) | bishopMagicAttack(a, 0)) & sq(b);
            ASSERT_EQ(direction[a][b] != 0, line) << a << " " << b;
        }
}

TEST(BitBoards, InitTwiceGivesSameTables) {
    initBoardTables();
    // XOR folds a rook and a bishop lookup into one figure to compare after the second fill.
    const u64 before = rookMagicAttack(27, sq(43)) ^ bishopMagicAttack(36, sq(45));
    initBitBoards();
    EXPECT_EQ(rookMagicAttack(27, sq(43)) ^ bishopMagicAttack(36, sq(45)), before);
}
