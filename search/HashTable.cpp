#include "search/HashTable.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

HashTable hashTable;

void* HashTable::allocateZeroed(size_t bytes) { return std::calloc(1, bytes); }

void* (*HashTable::allocate)(size_t bytes) = HashTable::allocateZeroed;

namespace {
// Last resort when not even one megabyte can be had: a search must never run
// without a table, so a small static one stands in.
constexpr u32 FALLBACK_ENTRIES = 4096;
alignas(64) HashEntry fallbackEntries[FALLBACK_ENTRIES];

constexpr unsigned MAX_MEGABYTES = 4096;
constexpr u64 ENTRIES_PER_MEGABYTE = 65536;

void* allocateEntries(u64 count, HashEntry*& aligned) {
    u64 bytes = count * sizeof(HashEntry) + 63;
    if (bytes > SIZE_MAX) return nullptr;
    void* block = HashTable::allocate(size_t(bytes));
    if (!block) return nullptr;
    uintptr_t p = (reinterpret_cast<uintptr_t>(block) + 63) & ~uintptr_t(63);
    aligned = reinterpret_cast<HashEntry*>(p);
    return block;
}
}  // namespace

HashTable::~HashTable() { release(); }

int HashTable::permillUsed() const {
    constexpr u32 SAMPLE = 1000;
    const u32 n = size < SAMPLE ? size : SAMPLE;
    if (n == 0) return 0;
    u32 used = 0;
    for (u32 i = 0; i < n; i++) {
        const HashEntry& e = entries[i];
        used += e.check.load(std::memory_order_relaxed) != e.word.load(std::memory_order_relaxed) ? 1u : 0u;
    }
    return int(used * SAMPLE / n);
}

int HashTable::init(unsigned megabytes) {
    u64 m = megabytes == 0 ? 1 : (megabytes > MAX_MEGABYTES ? MAX_MEGABYTES : megabytes);
    u64 p = 1;
    while (p < m) p <<= 1;

    HashEntry* aligned = nullptr;
    void* block = allocateEntries(p * ENTRIES_PER_MEGABYTE, aligned);
    if (block) {
        if (memory) std::free(memory);
        memory = block;
        entries = aligned;
        size = u32(p * ENTRIES_PER_MEGABYTE);
        mask = size - 1;
        return 1;
    }

    std::fputs("Hash table : out of memory\n", stderr);
    if (entries) {
        std::fputs("Hash table : keeping the previous table\n", stderr);
        return 0;
    }
    // No table yet: take the largest smaller size that can be had.
    for (u64 q = p >> 1; q >= 1 && !block; q >>= 1) {
        block = allocateEntries(q * ENTRIES_PER_MEGABYTE, aligned);
        if (block) {
            memory = block;
            entries = aligned;
            size = u32(q * ENTRIES_PER_MEGABYTE);
        }
    }
    if (!block) {
        memory = nullptr;
        entries = fallbackEntries;
        size = FALLBACK_ENTRIES;
        clear();
    }
    mask = size - 1;
    std::fprintf(stderr, "Hash table : using %u entries\n", size);
    return 0;
}

void HashTable::clear() {
    if (!entries) return;
    // A large table is swapped for fresh zeroed pages rather than written
    // over: a new game with a big table then starts at once.
    if (memory && size > ENTRIES_PER_MEGABYTE) {
        HashEntry* aligned = nullptr;
        if (void* block = allocateEntries(size, aligned)) {
            std::free(memory);
            memory = block;
            entries = aligned;
            return;
        }
    }
    std::memset(static_cast<void*>(entries), 0, size_t(size) * sizeof(HashEntry));
}

void HashTable::release() {
    if (memory) std::free(memory);
    memory = nullptr;
    entries = nullptr;
}
