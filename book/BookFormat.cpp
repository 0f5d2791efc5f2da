/*
 * Reads a whole book file into memory and tells from its bytes which format it holds. readBookFile
 * gathers the data and hands it to identifyBook, which weighs the own format's magic and record
 * layout against the Polyglot recogniser's answer. The bytes travel back with the verdict, so a
 * caller can parse them without opening the file again.
 */
#include "book/BookFormat.h"

#include <cstdio>
#include <cstring>

#include "book/PolyglotBook.h"

namespace {

// The own format's layout (book/OpeningBook.h).
constexpr std::size_t OWN_MAGIC_SIZE = 4;
constexpr std::size_t OWN_HEADER_SIZE = 12;
constexpr std::size_t OWN_RECORD_HEAD_SIZE = 12;
constexpr std::size_t OWN_MOVE_SIZE = 10;

u32 little32(const unsigned char* p) { return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24); }

bool ownMagic(const std::vector<unsigned char>& data) {
    return data.size() >= OWN_MAGIC_SIZE && std::memcmp(data.data(), "BOOK", OWN_MAGIC_SIZE) == 0;
}

// The header's record count and every record's move count take up the file
// to its last byte.
bool ownRecordsFillFile(const std::vector<unsigned char>& data) {
    if (data.size() < OWN_HEADER_SIZE) return false;
    const u32 records = little32(&data[8]);
    std::size_t pos = OWN_HEADER_SIZE;
    for (u32 r = 0; r < records; r++) {
        if (pos + OWN_RECORD_HEAD_SIZE > data.size()) return false;
        const u64 moves = little32(&data[pos + 8]);
        pos += OWN_RECORD_HEAD_SIZE;
        // The check above keeps pos within the data, so the subtraction cannot wrap, and the
        // 64-bit product cannot overflow. One record with 2 moves needs 12 + 12 + 2 * 10 = 44
        // bytes.
        if (moves * OWN_MOVE_SIZE > data.size() - pos) return false;
        pos += std::size_t(moves) * OWN_MOVE_SIZE;
    }
    return pos == data.size();
}

}  // namespace

BookFormat identifyBook(const std::vector<unsigned char>& data, std::string& why) {
    std::string polyglotWhy;
    const bool polyglot = PolyglotBook::recognise(data, polyglotWhy);
    // The magic alone decides unless the Polyglot recogniser accepts the data too. A cut-off own
    // book that it rejects therefore still counts as VARDEK.
    if (ownMagic(data) && !(polyglot && !ownRecordsFillFile(data))) return BookFormat::VARDEK;
    if (polyglot) return BookFormat::POLYGLOT;
    why = "neither a Vardek book (no \"BOOK\" header) nor a Polyglot book (" + polyglotWhy + ")";
    return BookFormat::UNREADABLE;
}

BookFileContent readBookFile(const std::string& path) {
    BookFileContent content;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return content;
    unsigned char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) content.data.insert(content.data.end(), chunk, chunk + n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        content.format = BookFormat::UNREADABLE;
        content.why = "reading it failed";
        return content;
    }
    content.format = identifyBook(content.data, content.why);
    return content;
}
