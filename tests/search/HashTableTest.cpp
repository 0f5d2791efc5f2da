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
        EXPECT_EQ(t.entries[0].key, 0u);
        EXPECT_EQ(t.entries[t.mask].data, 0u);
    }
}

TEST(HashTable, SecondInitReplacesTheFirstTable) {
    HashTable t;
    ASSERT_EQ(t.init(2), 1);
    t.store(0x1234, ChessMove(0x1c4), 10, 8, HASH_EXACT, 0);
    ASSERT_EQ(t.init(1), 1);
    EXPECT_EQ(t.size, 65536u);
    EXPECT_EQ(t.slot(0x1234)->key, 0u);
}

TEST(HashTable, ClearEmptiesAndReleaseDropsTheBlock) {
    // Small tables are written over, large ones swapped for fresh pages.
    for (unsigned megabytes : {1u, 4u}) {
        HashTable t;
        ASSERT_EQ(t.init(megabytes), 1);
        const u32 size = t.size;
        t.store(0xabcdef, ChessMove(0x1c4), 150, 12, HASH_LOWER, 3);
        t.store(0xabcdef + size - 1, ChessMove(0x1c4), 150, 12, HASH_LOWER, 3);
        EXPECT_EQ(t.slot(0xabcdef)->key, 0xabcdefu);
        t.clear();
        EXPECT_EQ(t.size, size);
        EXPECT_TRUE(aligned64(t.entries));
        EXPECT_EQ(t.slot(0xabcdef)->key, 0u);
        EXPECT_EQ(t.slot(0xabcdef)->data, 0u);
        EXPECT_EQ(t.slot(0xabcdef + size - 1)->key, 0u);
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
    EXPECT_EQ(t.slot(99)->key, 0u);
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
    EXPECT_EQ(t.slot(42)->key, 42u);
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
        EXPECT_EQ(t.slot(7)->key, 7u);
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
        {MATE_BOUND, 5, 9, MATE_BOUND},
        {-MATE_BOUND, 5, 9, -MATE_BOUND},
        {150, 5, 9, 150},
        {-2999, 5, 9, -2999},
    };
    for (const Case& c : cases) {
        t.store(99, ChessMove(0x1c4), c.score, 12, HASH_LOWER, c.storePly);
        const HashEntry* e = t.slot(99);
        EXPECT_EQ(HashTable::dataDepth(e->data), 12);
        EXPECT_EQ(HashTable::dataBound(e->data), HASH_LOWER);
        EXPECT_EQ(HashTable::scoreFromTable(HashTable::dataScore(e->data), c.readPly), c.expected) << c.score;
    }
}
