#pragma once
// The transposition table: one power-of-two array of two-word entries.
// Several search threads read and write it without locks. An entry keeps
// its data word and its key XORed with that word, so an entry torn by two
// writers no longer matches either key and reads as a miss.
#include <atomic>
#include <cstddef>

#include "board/ChessMove.h"

constexpr int MATE_SCORE = 32000;
constexpr int MATE_BOUND = 31744;  // |score| >= this is a mate score
constexpr int INFINITE_SCORE = 32001;

struct HashEntry {
    std::atomic<u64> check;  // key ^ word
    std::atomic<u64> word;   // bits 0-31 move, 32-33 bound, 34-42 depth, 48-63 score
};
static_assert(sizeof(HashEntry) == 16);
static_assert(std::atomic<u64>::is_always_lock_free);

// What a probe finds; the score is already relative to the probing node.
struct HashHit {
    ChessMove move;
    int score = 0;
    int depth = 0;
    int bound = 0;
};

enum HashBound : int { HASH_EXACT = 0, HASH_UPPER = 1, HASH_LOWER = 2 };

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
    // Must return zeroed memory: a fresh table is not cleared again, so a
    // large one costs nothing until its pages are used.
    static void* (*allocate)(size_t bytes);
    static void* allocateZeroed(size_t bytes);

    // Returns 0 when the requested size cannot be had; a usable table
    // (the previous one, or a smaller one) remains all the same.
    int init(unsigned megabytes);
    void clear();
    void release();

    HashEntry* slot(u64 key) const { return &entries[key & mask]; }
    // Used entries per thousand, from a sample at the start of the table
    // (keys are spread evenly, so the start stands for the whole).
    int permillUsed() const;

    // Mate scores are kept relative to the stored node, not the root.
    static int scoreToTable(int score, int ply) {
        if (score > MATE_BOUND) return score + ply;
        if (score < -MATE_BOUND) return score - ply;
        return score;
    }
    static int scoreFromTable(int v, int ply) {
        if (v > MATE_BOUND) return v - ply;
        if (v < -MATE_BOUND) return v + ply;
        return v;
    }
    static u32 packData(int score, int depth, int bound) {
        return (u32(u16(i16(score))) << 16) | (u32(depth & 511) << 2) | u32(bound & 3);
    }
    static int dataScore(u32 data) { return int(i16(u16(data >> 16))); }
    static int dataDepth(u32 data) { return int((data >> 2) & 511); }
    static int dataBound(u32 data) { return int(data & 3); }

    static u64 packWord(ChessMove move, u32 data) { return u64(move.moveInt) | (u64(data) << 32); }

    // Relaxed order is enough: the XORed key rejects any mix of two writes.
    bool probe(u64 key, int ply, HashHit& hit) const {
        const HashEntry* e = slot(key);
        const u64 word = e->word.load(std::memory_order_relaxed);
        if ((e->check.load(std::memory_order_relaxed) ^ word) != key) return false;
        const u32 data = u32(word >> 32);
        hit.move = ChessMove(u32(word));
        hit.score = scoreFromTable(dataScore(data), ply);
        hit.depth = dataDepth(data);
        hit.bound = dataBound(data);
        return true;
    }

    void store(u64 key, ChessMove move, int score, int depth, int bound, int ply) {
        const u64 word = packWord(move, packData(scoreToTable(score, ply), depth, bound));
        HashEntry* e = slot(key);
        e->check.store(key ^ word, std::memory_order_relaxed);
        e->word.store(word, std::memory_order_relaxed);
    }
};

extern HashTable hashTable;
