#pragma once
// A Polyglot opening book (.bin): 16-byte entries, big-endian, sorted by key:
//
//   offset  size
//        0     8  position key (book/PolyglotKey.h)
//        8     2  move (book/PolyglotKey.h)
//       10     2  weight
//       12     4  learning data (not used)
#include <cstddef>
#include <string>
#include <vector>

#include "board/ChessTypes.h"

constexpr std::size_t POLYGLOT_ENTRY_SIZE = 16;

struct PolyglotEntry {
    u64 key;
    u16 move;
    u16 weight;
};

class PolyglotBook {
public:
    // True when the bytes are a Polyglot book: a whole number of entries, at
    // least one, keys in ascending order and every move a move the format can
    // write. Otherwise false, and `why` says what is wrong.
    static bool recognise(const std::vector<unsigned char>& data, std::string& why);
    // Takes the entries of bytes that recognise() accepted.
    explicit PolyglotBook(const std::vector<unsigned char>& data);

    // The entries of the position, in the file's order (none: an empty span
    // given as begin == end).
    const PolyglotEntry* begin(u64 key) const;
    const PolyglotEntry* end(u64 key) const;
    std::size_t size() const { return entries.size(); }

private:
    std::vector<PolyglotEntry> entries;
};
