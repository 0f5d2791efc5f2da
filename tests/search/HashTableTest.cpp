#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "search/HashTable.h"

namespace {

void* failingAllocator(size_t) { return nullptr; }

size_t allowedBytes = 0;
void* limitedAllocator(size_t bytes) { return bytes <= allowedBytes ? std::calloc(1, bytes) : nullptr; }

struct AllocatorGuard {
    ~AllocatorGuard() { HashTable::allocate = HashTable::allocateZeroed; }
};

bool aligned64(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 63) == 0; }

bool holds(const HashTable& t, u64 key) {
    HashHit hit;
    return t.probe(key, 0, hit);
}

bool isEmpty(const HashEntry& e) { return e.check.load() == 0 && e.word.load() == 0; }

}  // namespace

TEST(HashTable, SizesRoundUpToPowersOfTwoOfMegabytes) {
    struct Case {
        unsigned megabytes;
        u32 entries;
    } cases[] = {{0, 65536}, {1, 65536}, {4, 262144}, {5, 524288}, {32, 2097152}};
    for (const Case& c : cases) {
        HashTable t;
        ASSERT_EQ(t.init(c.megabytes), 1) << c.megabytes;
        EXPECT_EQ(t.size, c.entries) << c.megabytes;
        EXPECT_EQ(t.mask, c.entries - 1) << c.megabytes;
        EXPECT_TRUE(aligned64(t.entries)) << c.megabytes;
        EXPECT_TRUE(isEmpty(t.entries[0]));
        EXPECT_TRUE(isEmpty(t.entries[t.mask]));
    }
}

TEST(HashTable, SecondInitReplacesTheFirstTable) {
    HashTable t;
    ASSERT_EQ(t.init(2), 1);
    t.store(0x1234, ChessMove(0x1c4), 10, 8, HASH_EXACT, 0);
    ASSERT_EQ(t.init(1), 1);
    EXPECT_EQ(t.size, 65536u);
    EXPECT_FALSE(holds(t, 0x1234));
}

TEST(HashTable, ClearEmptiesAndReleaseDropsTheBlock) {
    // Small tables are written over, large ones swapped for fresh pages.
    for (unsigned megabytes : {1u, 4u}) {
        HashTable t;
        ASSERT_EQ(t.init(megabytes), 1);
        const u32 size = t.size;
        t.store(0xabcdef, ChessMove(0x1c4), 150, 12, HASH_LOWER, 3);
        t.store(0xabcdef + size - 1, ChessMove(0x1c4), 150, 12, HASH_LOWER, 3);
        EXPECT_TRUE(holds(t, 0xabcdef));
        t.clear();
        EXPECT_EQ(t.size, size);
        EXPECT_TRUE(aligned64(t.entries));
        EXPECT_TRUE(isEmpty(*t.slot(0xabcdef)));
        EXPECT_TRUE(isEmpty(*t.slot(0xabcdef + size - 1)));
        t.release();
        EXPECT_EQ(t.memory, nullptr);
        EXPECT_EQ(t.entries, nullptr);
        EXPECT_EQ(t.size, size);
    }
}

TEST(HashTable, ClearWithoutMemoryToSpareStillEmpties) {
    AllocatorGuard guard;
    HashTable t;
    ASSERT_EQ(t.init(4), 1);
    HashEntry* before = t.entries;
    t.store(99, ChessMove(0x1c4), 5, 4, HASH_EXACT, 0);
    HashTable::allocate = failingAllocator;
    t.clear();
    EXPECT_EQ(t.entries, before);
    EXPECT_TRUE(isEmpty(*t.slot(99)));
}

TEST(HashTable, FailedInitKeepsThePreviousTable) {
    AllocatorGuard guard;
    HashTable t;
    ASSERT_EQ(t.init(2), 1);
    HashEntry* before = t.entries;
    HashTable::allocate = failingAllocator;
    testing::internal::CaptureStderr();
    EXPECT_EQ(t.init(64), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Hash table : out of memory\n"), std::string::npos);
    EXPECT_EQ(t.entries, before);
    EXPECT_EQ(t.size, 131072u);
    t.store(42, ChessMove(0x1c4), 5, 4, HASH_EXACT, 0);
    EXPECT_TRUE(holds(t, 42));
}

TEST(HashTable, FailedFirstInitFallsBackToAUsableTable) {
    AllocatorGuard guard;
    {
        HashTable t;
        allowedBytes = 2 * 1024 * 1024 + 63;  // two megabytes can be had, not eight
        HashTable::allocate = limitedAllocator;
        testing::internal::CaptureStderr();
        EXPECT_EQ(t.init(8), 0);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(t.size, 131072u);
        EXPECT_EQ(t.mask, t.size - 1);
        EXPECT_TRUE(aligned64(t.entries));
    }
    {
        HashTable t;
        HashTable::allocate = failingAllocator;
        testing::internal::CaptureStderr();
        EXPECT_EQ(t.init(4), 0);
        testing::internal::GetCapturedStderr();
        ASSERT_NE(t.entries, nullptr);
        EXPECT_GT(t.size, 0u);
        EXPECT_EQ(t.size & t.mask, 0u);
        t.store(7, ChessMove(0x1c4), 1, 4, HASH_EXACT, 0);
        EXPECT_TRUE(holds(t, 7));
        t.release();
        EXPECT_EQ(t.entries, nullptr);
    }
}

TEST(HashTable, MateScoresTravelRelativeToTheNode) {
    HashTable t;
    ASSERT_EQ(t.init(1), 1);
    // Mate found 10 plies from the root, stored at ply 5, found again at ply 7
    // by a transposition: still 5 plies below the node that reads it.
    struct Case {
        int score, storePly, readPly, expected;
    } cases[] = {
        {MATE_SCORE - 10, 5, 7, MATE_SCORE - 12},
        {-(MATE_SCORE - 10), 5, 7, -(MATE_SCORE - 12)},
        {MATE_SCORE - 10, 5, 3, MATE_SCORE - 8},
        {MATE_SCORE - 3, 0, 0, MATE_SCORE - 3},
        // Tablebase wins travel the same way; the scores below their band stay.
        {TB_WIN_SCORE - 10, 5, 7, TB_WIN_SCORE - 12},
        {-(TB_WIN_SCORE - 10), 5, 7, -(TB_WIN_SCORE - 12)},
        {TB_WIN_BOUND - 1, 5, 9, TB_WIN_BOUND - 1},
        {-(TB_WIN_BOUND - 1), 5, 9, -(TB_WIN_BOUND - 1)},
        {150, 5, 9, 150},
        {-2999, 5, 9, -2999},
    };
    for (const Case& c : cases) {
        t.store(99, ChessMove(0x1c4), c.score, 12, HASH_LOWER, c.storePly);
        HashHit hit;
        ASSERT_TRUE(t.probe(99, c.readPly, hit));
        EXPECT_EQ(hit.depth, 12);
        EXPECT_EQ(hit.bound, HASH_LOWER);
        EXPECT_EQ(hit.score, c.expected) << c.score;
    }
}

TEST(HashTable, EveryFieldComesBackAsStored) {
    HashTable t;
    ASSERT_EQ(t.init(1), 1);
    // Extremes of each field: the widest move, both score signs, the deepest depth.
    const ChessMove widest(ChessMove::CHECK_MARK_MASK | ChessMove::EN_PASSANT_FLAG | 0x3fffff);
    struct Case {
        u64 key;
        ChessMove move;
        int score, depth, bound;
    } cases[] = {
        {0x0123456789abcdefull, ChessMove(0x1c4), 0, 0, HASH_EXACT},
        {0xfedcba9876543210ull, widest, -MATE_BOUND + 1, 511, HASH_UPPER},
        {0x8000000000000001ull, ChessMove(), MATE_BOUND - 1, 37, HASH_LOWER},
        {0x00000000ffffffffull, ChessMove(0x206184), -1, 1, HASH_LOWER},
    };
    for (const Case& c : cases) {
        t.store(c.key, c.move, c.score, c.depth, c.bound, 0);
        HashHit hit;
        ASSERT_TRUE(t.probe(c.key, 0, hit)) << c.key;
        EXPECT_EQ(hit.move, c.move) << c.key;
        EXPECT_EQ(hit.score, c.score) << c.key;
        EXPECT_EQ(hit.depth, c.depth) << c.key;
        EXPECT_EQ(hit.bound, c.bound) << c.key;
        // Another key of the same slot does not see it.
        EXPECT_FALSE(t.probe(c.key ^ (u64(1) << 40), 0, hit)) << c.key;
    }
}

// The entry of the bucket that holds `key`, if any.
HashEntry* entryOf(const HashTable& t, u64 key) {
    HashEntry* bucket = t.slot(key);
    for (u32 i = 0; i < HashTable::BUCKET_ENTRIES; i++)
        if (((bucket[i].check.load() ^ bucket[i].word.load()) >> 16) == key >> 16) return &bucket[i];
    return nullptr;
}

TEST(HashTable, AnEntryTornByTwoWritersReadsAsAMiss) {
    HashTable t;
    ASSERT_EQ(t.init(1), 1);
    // Two positions of the same entry written at once: one writer's check word
    // lands beside the other's data word. Neither key may accept the mix.
    const u64 a = 0x1111000000000005ull, b = 0x2222000000000005ull;
    t.store(a, ChessMove(0x1c4), 120, 40, HASH_EXACT, 0, 35);
    const u64 checkA = entryOf(t, a)->check.load();
    t.clear();
    t.store(b, ChessMove(0x3c5), -80, 8, HASH_LOWER, 0, -12);
    HashHit hit;
    ASSERT_TRUE(t.probe(b, 0, hit));
    EXPECT_EQ(hit.eval, -12);
    entryOf(t, b)->check.store(checkA);
    EXPECT_FALSE(t.probe(a, 0, hit));
    EXPECT_FALSE(t.probe(b, 0, hit));
    // Two writes of the same position tear as well when their data differ
    // (words that differ only in a move's low bits mix two valid moves of the
    // position, which the search validates anyway).
    t.clear();
    t.store(a, ChessMove(0x1c4), 120, 40, HASH_EXACT, 0);
    HashEntry* e = entryOf(t, a);
    const u64 checkSameData = e->check.load();
    t.store(a, ChessMove(0x1c4), 121, 44, HASH_EXACT, 0);
    ASSERT_EQ(entryOf(t, a), e);
    e->check.store(checkSameData);
    EXPECT_FALSE(t.probe(a, 0, hit));
}

TEST(HashTable, ReplacementKeepsDeepAndRecentEntries) {
    HashTable t;
    ASSERT_EQ(t.init(1), 1);
    // Five positions of one bucket, depths in quarter plies.
    auto key = [](u64 i) { return (i << 40) | 0x48; };
    HashHit hit;
    const int depths[] = {40, 8, 24, 32};
    for (u64 i = 0; i < 4; i++) t.store(key(i), ChessMove(0x1c4), 0, depths[i], HASH_LOWER, 0);
    for (u64 i = 0; i < 4; i++) EXPECT_TRUE(t.probe(key(i), 0, hit)) << "a bucket holds four";
    t.store(key(4), ChessMove(0x1c4), 0, 12, HASH_LOWER, 0);
    EXPECT_FALSE(t.probe(key(1), 0, hit)) << "the shallowest gives way";
    EXPECT_TRUE(t.probe(key(0), 0, hit));
    EXPECT_TRUE(t.probe(key(4), 0, hit));

    // Two searches later, an old deep entry gives way before new shallow ones.
    t.newSearch();
    t.newSearch();
    t.store(key(4), ChessMove(0x1c4), 0, 12, HASH_LOWER, 0);  // now of this search
    for (u64 i = 5; i < 8; i++) t.store(key(i), ChessMove(0x1c4), 0, 4, HASH_LOWER, 0);
    EXPECT_TRUE(t.probe(key(4), 0, hit));
    EXPECT_FALSE(t.probe(key(0), 0, hit));

    // The same position: a much shallower bound keeps the deep entry, an exact
    // score or a near depth replaces it, and a bound without a move keeps the old move.
    struct Case {
        int depth, bound;
        u32 move;
        int expectedDepth;
        u32 expectedMove;
    } cases[] = {
        {60, HASH_LOWER, 0x1c4, 60, 0x1c4},
        {8, HASH_UPPER, 0, 60, 0x1c4},
        {8, HASH_EXACT, 0, 8, 0x1c4},
        {16, HASH_LOWER, 0x3c5, 16, 0x3c5},
        {12, HASH_UPPER, 0, 12, 0x3c5},
    };
    const u64 k = key(9);
    for (const Case& c : cases) {
        t.store(k, ChessMove(c.move), 5, c.depth, c.bound, 0);
        ASSERT_TRUE(t.probe(k, 0, hit));
        EXPECT_EQ(hit.depth, c.expectedDepth) << c.depth;
        EXPECT_EQ(hit.move, ChessMove(c.expectedMove)) << c.depth;
    }
}

TEST(HashTable, HashfullCountsThisSearchOnly) {
    HashTable t;
    ASSERT_EQ(t.init(1), 1);
    for (u64 i = 0; i < 500; i++) t.store(i | (i << 20), ChessMove(0x1c4), 0, 4, HASH_LOWER, 0);
    EXPECT_EQ(t.permillUsed(), 500);
    t.newSearch();
    EXPECT_EQ(t.permillUsed(), 0);
}
