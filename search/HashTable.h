#pragma once
// The transposition table: one power-of-two array of two-word entries.
// Several search threads read and write it without locks. An entry keeps
// its data word and its key XORed with that word, so an entry torn by two
// writers no longer matches either key and reads as a miss.
#include <atomic>
#include <cstddef>

#include "board/ChessMove.h"
#include "search/Score.h"

struct HashEntry {
    // Bits 16-63: (key ^ word) there; bits 0-15: the static evaluation.
    std::atomic<u64> check;
    // Bits 0-25 move, 26-41 score, 42-50 depth, 51-53 bound + 1 (0: empty), 54-59 age.
    std::atomic<u64> word;
};
static_assert(sizeof(HashEntry) == 16);
static_assert(std::atomic<u64>::is_always_lock_free);

// HASH_NONE: an entry that only carries a move, and bounds nothing.
enum HashBound : int { HASH_EXACT = 0, HASH_UPPER = 1, HASH_LOWER = 2, HASH_NONE = 3 };

// The evaluation of an entry stored without one (the side to move was in check).
constexpr int EVAL_NONE = 32767;

// What a probe finds; the score is already relative to the probing node.
struct HashHit {
    ChessMove move;
    int score = 0;
    int depth = 0;
    int bound = HASH_NONE;
    int eval = EVAL_NONE;
};

class HashTable {
public:
    void* memory = nullptr;
    HashEntry* entries = nullptr;
    u32 size = 0;
    u32 mask = 0;

    HashTable() = default;
    ~HashTable();
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;

    // Where the block comes from; tests swap in a failing allocator.
    // Must return zeroed memory. A table that is zeroedInPlace has its pages
    // written at once all the same, so that no search faults them in; a
    // larger one costs nothing until its pages are used.
    static void* (*allocate)(size_t bytes);
    static void* allocateZeroed(size_t bytes);

    // Returns 0 when the requested size cannot be had; a usable table
    // (the previous one, or a smaller one) remains all the same.
    int init(unsigned megabytes);
    // A table of the size init(megabytes) would allocate is in place.
    bool hasSize(unsigned megabytes) const;
    void clear();
    void release();
    // Small enough to be cleared by writing zeros over it (HashTable.cpp).
    bool zeroedInPlace() const;

    // Entries share a cache line in buckets; a position may sit in any entry of its bucket.
    static constexpr u32 BUCKET_ENTRIES = 4;
    HashEntry* slot(u64 key) const { return &entries[key & mask & ~u64(BUCKET_ENTRIES - 1)]; }
    // Used entries of the current search per thousand, from a sample at the
    // start of the table (keys are spread evenly, so the start stands for the whole).
    int permillUsed() const;
    // A new search: older entries give way first.
    void newSearch() { age = (age + 1) & AGE_MASK; }

    // Mate and tablebase scores are kept relative to the stored node, not the root.
    static int scoreToTable(int score, int ply) {
        if (score >= TB_WIN_BOUND) return score + ply;
        if (score <= -TB_WIN_BOUND) return score - ply;
        return score;
    }
    static int scoreFromTable(int v, int ply) {
        if (v >= TB_WIN_BOUND) return v - ply;
        if (v <= -TB_WIN_BOUND) return v + ply;
        return v;
    }
    bool probe(u64 key, int ply, HashHit& hit) const;
    // Keeps the deeper or newer entries of the bucket; a new bound of the same
    // position replaces its entry unless that one is much deeper.
    void store(u64 key, ChessMove move, int score, int depth, int bound, int ply, int eval = EVAL_NONE);

private:
    // Writes the table's pages, if it is zeroedInPlace, so that the kernel
    // maps them now and not at the search's first touch.
    void faultInPages();
    // Last resort when not even one megabyte can be had: a search must never
    // run without a table, so a small one of the table's own stands in.
    static constexpr u32 FALLBACK_ENTRIES = 4096;
    alignas(64) HashEntry fallback[FALLBACK_ENTRIES];
    static constexpr u32 AGE_MASK = 63;
    u32 age = 0;
};

