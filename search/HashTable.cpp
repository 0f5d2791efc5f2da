#include "search/HashTable.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>


void* HashTable::allocateZeroed(size_t bytes) { return std::calloc(1, bytes); }

void* (*HashTable::allocate)(size_t bytes) = HashTable::allocateZeroed;

namespace {

constexpr unsigned MAX_MEGABYTES = 4096;
// Tables up to this size are zeroed in place when cleared, larger ones are
// swapped for fresh pages. Fresh pages are faulted in during the search, a
// page at a time, and with several threads those faults queue on each other
// in the kernel: on a 64 MB table they took some 5 % of one thread's time to
// depth and some 9 % of two threads'. Mapping a gigabyte's pages when the table is made takes some 0.4 s
// and zeroing them again for a new game some 20 ms; beyond that size the
// wait for the table would be felt.
constexpr u64 ZEROED_IN_PLACE_MAX_BYTES = u64(1) << 30;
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

namespace {

constexpr u64 MOVE_BITS = 0x3ffffff;
constexpr int SCORE_SHIFT = 26, DEPTH_SHIFT = 42, BOUND_SHIFT = 51, AGE_SHIFT = 54;
constexpr u64 DEPTH_FIELD = 511, BOUND_FIELD = 7, AGE_FIELD = 63;
constexpr u64 EVAL_BITS = 0xffff;
constexpr int MAX_STORED_DEPTH = 511;
// How many quarter plies of depth one search of age is worth when choosing
// the entry to replace.
constexpr int AGE_WEIGHT = 32;
// A bound of the same position may keep its deeper entry by this margin.
constexpr int KEEP_DEEPER_MARGIN = 12;

inline int entryBound(u64 word) { return int((word >> BOUND_SHIFT) & BOUND_FIELD); }  // bound + 1
inline int entryDepth(u64 word) { return int((word >> DEPTH_SHIFT) & DEPTH_FIELD); }
inline u32 entryAge(u64 word) { return u32((word >> AGE_SHIFT) & AGE_FIELD); }
inline bool verifies(u64 check, u64 word, u64 key) { return ((check ^ word) & ~EVAL_BITS) == (key & ~EVAL_BITS); }

}  // namespace

int HashTable::permillUsed() const {
    constexpr u32 SAMPLE = 1000;
    const u32 n = size < SAMPLE ? size : SAMPLE;
    if (n == 0) return 0;
    u32 used = 0;
    for (u32 i = 0; i < n; i++) {
        const u64 word = entries[i].word.load(std::memory_order_relaxed);
        used += entryBound(word) != 0 && entryAge(word) == age ? 1u : 0u;
    }
    return int(used * SAMPLE / n);
}

// Relaxed order is enough: the XORed key rejects any mix of two writes.
bool HashTable::probe(u64 key, int ply, HashHit& hit) const {
    const HashEntry* bucket = slot(key);
    for (u32 i = 0; i < BUCKET_ENTRIES; i++) {
        const u64 word = bucket[i].word.load(std::memory_order_relaxed);
        const u64 check = bucket[i].check.load(std::memory_order_relaxed);
        if (entryBound(word) == 0 || !verifies(check, word, key)) continue;
        hit.move = ChessMove(u32(word & MOVE_BITS));
        hit.score = scoreFromTable(int(i16(u16(word >> SCORE_SHIFT))), ply);
        hit.depth = entryDepth(word);
        hit.bound = entryBound(word) - 1;
        hit.eval = int(i16(u16(check & EVAL_BITS)));
        return true;
    }
    return false;
}

void HashTable::store(u64 key, ChessMove move, int score, int depth, int bound, int ply, int eval) {
    HashEntry* bucket = slot(key);
    HashEntry* target = nullptr;
    int worst = 0x7fffffff;
    for (u32 i = 0; i < BUCKET_ENTRIES; i++) {
        const u64 word = bucket[i].word.load(std::memory_order_relaxed);
        const u64 check = bucket[i].check.load(std::memory_order_relaxed);
        if (entryBound(word) != 0 && verifies(check, word, key)) {
            // The same position: keep its move when no new one is known, and
            // a much deeper bound of this search unless the new one is exact.
            if (move.isEmpty()) move = ChessMove(u32(word & MOVE_BITS));
            if (bound != HASH_EXACT && entryAge(word) == age && depth + KEEP_DEEPER_MARGIN < entryDepth(word))
                return;
            target = &bucket[i];
            break;
        }
        // Empty entries first, then the shallowest and oldest.
        const int relativeAge = int((age - entryAge(word)) & AGE_FIELD);
        const int value = entryBound(word) == 0 ? -0x7fffffff : entryDepth(word) - AGE_WEIGHT * relativeAge;
        if (value < worst) {
            worst = value;
            target = &bucket[i];
        }
    }
    if (depth < 0) depth = 0;
    if (depth > MAX_STORED_DEPTH) depth = MAX_STORED_DEPTH;
    const u64 word = (u64(move.moveInt) & MOVE_BITS) | (u64(u16(i16(scoreToTable(score, ply)))) << SCORE_SHIFT) |
                     (u64(depth) << DEPTH_SHIFT) | (u64(bound + 1) << BOUND_SHIFT) | (u64(age) << AGE_SHIFT);
    const u64 check = ((key ^ word) & ~EVAL_BITS) | u64(u16(i16(eval)));
    target->check.store(check, std::memory_order_relaxed);
    target->word.store(word, std::memory_order_relaxed);
}

namespace {

// The power of two that a request for `megabytes` is served with.
u64 servedMegabytes(unsigned megabytes) {
    const u64 m = megabytes == 0 ? 1 : (megabytes > MAX_MEGABYTES ? MAX_MEGABYTES : megabytes);
    u64 p = 1;
    while (p < m) p <<= 1;
    return p;
}

}  // namespace

bool HashTable::hasSize(unsigned megabytes) const {
    return memory && u64(size) == servedMegabytes(megabytes) * ENTRIES_PER_MEGABYTE;
}

int HashTable::init(unsigned megabytes) {
    const u64 p = servedMegabytes(megabytes);

    HashEntry* aligned = nullptr;
    void* block = allocateEntries(p * ENTRIES_PER_MEGABYTE, aligned);
    if (block) {
        if (memory) std::free(memory);
        memory = block;
        entries = aligned;
        size = u32(p * ENTRIES_PER_MEGABYTE);
        mask = size - 1;
        faultInPages();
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
        entries = fallback;
        size = FALLBACK_ENTRIES;
        clear();
    }
    mask = size - 1;
    if (memory) faultInPages();
    std::fprintf(stderr, "Hash table : using %u entries\n", size);
    return 0;
}

bool HashTable::zeroedInPlace() const { return u64(size) * sizeof(HashEntry) <= ZEROED_IN_PLACE_MAX_BYTES; }

void HashTable::faultInPages() {
    if (zeroedInPlace()) std::memset(static_cast<void*>(entries), 0, size_t(size) * sizeof(HashEntry));
}

void HashTable::clear() {
    if (!entries) return;
    // A very large table is swapped for fresh zeroed pages rather than
    // written over: a new game then starts at once.
    if (memory && !zeroedInPlace()) {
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
