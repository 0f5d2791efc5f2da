/*
 * Recognises, decodes and searches books in the Polyglot format, whose 16-byte entries hold
 * big-endian numbers. recognise() checks size, key order and move encoding; the constructor
 * decodes without repeating those checks. begin() and end() search by bisection, so they depend on
 * the ascending key order that recognise() tests.
 */
#include "book/PolyglotBook.h"

#include <algorithm>

namespace {

constexpr u16 POLYGLOT_UNUSED_MOVE_BIT = 0x8000;
constexpr int POLYGLOT_MAX_PROMOTION = 4;  // queen
constexpr int LAST_RANK = 7;

// The first byte ends up most significant: 0x12 0x34 gives 0x1234. At most 8 bytes fit the result.
u64 bigEndian(const unsigned char* p, int bytes) {
    u64 v = 0;
    for (int i = 0; i < bytes; i++) v = (v << 8) | p[i];
    return v;
}

// A move the format can write: two different squares, no bit above the
// promotion, and a promotion only by a pawn step onto the last rank.
bool saneMove(u16 move) {
    if (move & POLYGLOT_UNUSED_MOVE_BIT) return false;
    // Six bits per square, rank above file: 796 is from 12 to 28 with no promotion.
    const int to = move & 63, from = (move >> 6) & 63, promotion = (move >> 12) & 7;
    if (to == from || promotion > POLYGLOT_MAX_PROMOTION) return false;
    if (promotion == 0) return true;
    const int fromRank = from >> 3, toRank = to >> 3;
    return (fromRank == LAST_RANK - 1 && toRank == LAST_RANK) || (fromRank == 1 && toRank == 0);
}

}  // namespace

bool PolyglotBook::recognise(const std::vector<unsigned char>& data, std::string& why) {
    if (data.empty()) {
        why = "the file is empty";
        return false;
    }
    if (data.size() % POLYGLOT_ENTRY_SIZE != 0) {
        why = "its size is no whole number of 16-byte Polyglot entries";
        return false;
    }
    u64 previous = 0;
    for (std::size_t at = 0; at < data.size(); at += POLYGLOT_ENTRY_SIZE) {
        const u64 key = bigEndian(&data[at], 8);
        const std::size_t entry = at / POLYGLOT_ENTRY_SIZE + 1;
        // Equal keys pass, because a position has one entry for each of its moves.
        if (key < previous) {
            why = "its Polyglot entries are not sorted by key (entry " + std::to_string(entry) + ")";
            return false;
        }
        if (!saneMove(u16(bigEndian(&data[at + 8], 2)))) {
            why = "Polyglot entry " + std::to_string(entry) + " holds no valid move";
            return false;
        }
        previous = key;
    }
    return true;
}

PolyglotBook::PolyglotBook(const std::vector<unsigned char>& data) {
    entries.reserve(data.size() / POLYGLOT_ENTRY_SIZE);
    // Bytes 12 to 15 of an entry are not kept, and a partial entry at the end is dropped.
    for (std::size_t at = 0; at + POLYGLOT_ENTRY_SIZE <= data.size(); at += POLYGLOT_ENTRY_SIZE)
        entries.push_back(
            {bigEndian(&data[at], 8), u16(bigEndian(&data[at + 8], 2)), u16(bigEndian(&data[at + 10], 2))});
}

const PolyglotEntry* PolyglotBook::begin(u64 key) const {
    // With keys 5, 7, 7, 9, begin(7) is index 1 and end(7) index 3; for the absent key 8 both give
    // 3, an empty range.
    const auto it = std::lower_bound(entries.begin(), entries.end(), key,
                                     [](const PolyglotEntry& e, u64 k) { return e.key < k; });
    // Pointer arithmetic instead of dereferencing the iterator, which may be the end position.
    return entries.data() + (it - entries.begin());
}

const PolyglotEntry* PolyglotBook::end(u64 key) const {
    const auto it = std::upper_bound(entries.begin(), entries.end(), key,
                                     [](u64 k, const PolyglotEntry& e) { return k < e.key; });
    return entries.data() + (it - entries.begin());
}
