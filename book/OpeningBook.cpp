#include "book/OpeningBook.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/Log.h"

namespace {

constexpr u32 BOOK_VERSION = 0x00010001;
constexpr size_t BOOK_HEADER_SIZE = 12;
constexpr size_t BOOK_RECORD_HEAD_SIZE = 12;
constexpr size_t BOOK_MOVE_SIZE = 10;

void put32(std::vector<unsigned char>& out, u32 v) {
    for (int i = 0; i < 4; i++) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void put64(std::vector<unsigned char>& out, u64 v) {
    for (int i = 0; i < 8; i++) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

u32 get32(const unsigned char* p) {
    return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
}

u64 get64(const unsigned char* p) { return u64(get32(p)) | (u64(get32(p + 4)) << 32); }

bool readWholeFile(std::FILE* f, std::vector<unsigned char>& data) {
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + n);
    return !std::ferror(f);
}

}  // namespace

int ChessOpeningBookNode::addMove(ChessMove move, u32 weight, u8 white, u8 black) {
    for (u32 i = 0; i < count; i++)
        if (moves[i].move == move) return 1;
    if (count >= MAX_BOOK_NODE_MOVES) {
        Log::print("max book node reached !!!");
        return 0;
    }
    moves[count].move = move;
    moves[count].weight = weight;
    moves[count].white = white;
    moves[count].black = black;
    count++;
    return 1;
}

void ChessOpeningBook::clear() {
    nodes.clear();
    nodes.shrink_to_fit();
    index.clear();
}

void ChessOpeningBook::rebuildIndex() {
    index.clear();
    index.reserve(nodes.size());
    bool inserted;
    for (u32 i = 0; i < nodes.size(); i++) index.findOrInsert(nodes[i].key, i, inserted);
}

int ChessOpeningBook::addNode(u64 key, ChessMove move, u32 weight, u8 white, u8 black) {
    bool inserted;
    const u32 at = index.findOrInsert(key, static_cast<u32>(nodes.size()), inserted);
    if (inserted) {
        nodes.emplace_back();
        nodes.back().key = key;
    }
    return nodes[at].addMove(move, weight, white, black);
}

ChessOpeningBookNode* ChessOpeningBook::findPosition(u64 key) {
    const u32 at = index.find(key);
    return at == KeyIndex::NONE ? nullptr : &nodes[at];
}

ChessOpeningBookNode* ChessOpeningBook::findPositionFast(u64 key) {
    size_t lo = 0, hi = nodes.size();
    while (lo < hi) {
        size_t mid = lo + (hi - lo) / 2;
        if (nodes[mid].key == key) return &nodes[mid];
        if (nodes[mid].key < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return nullptr;
}

ChessMove ChessOpeningBook::findMove(u64 key) {
    // The index finds the node in any order of the nodes; on a book in key
    // order this is the node the binary search finds.
    const ChessOpeningBookNode* node = findPosition(key);
    if (!node || node->count == 0) return ChessMove();

    u64 total = 0;
    for (u32 i = 0; i < node->count; i++) total += node->moves[i].weight;
    // Weights that sum to 0 would make every modulo below divide by zero:
    // such moves are drawn uniformly, as if each weighed 1.
    const bool uniform = total == 0;

    // One pass: move i replaces the choice with probability weight / running
    // sum, which leaves every move chosen with probability weight / total.
    u32 choice = 0;
    u64 sum = 0;
    for (u32 i = 0; i < node->count; i++) {
        const u64 weight = uniform ? 1 : node->moves[i].weight;
        sum += weight;
        const u64 r = static_cast<u64>(std::rand());
        if (sum != 0 && r % sum < weight) choice = i;
    }
    return node->moves[choice].move;
}

void ChessOpeningBook::showMoves(u64 key) {
    const ChessOpeningBookNode* node = findPosition(key);
    if (!node) {
        Log::print("OpeningBook : no moves found");
        return;
    }
    Log::print("OpeningBook : found %d moves :", static_cast<int>(node->count));
    for (u32 i = 0; i < node->count; i++) {
        char text[16];
        node->moves[i].move.text(text);
        Log::print("%s : # %d, white %d %%, black %d %%", text, static_cast<int>(node->moves[i].weight),
                   node->moves[i].white, node->moves[i].black);
    }
}

int ChessOpeningBook::save(const std::string& name) {
    for (ChessOpeningBookNode& node : nodes) {
        // Exchange sort, heaviest first. It is not stable, and the file keeps
        // exactly the order it produces among equal weights.
        for (u32 j = 0; j < node.count; j++)
            for (u32 k = j + 1; k < node.count; k++)
                if (node.moves[k].weight > node.moves[j].weight) std::swap(node.moves[j], node.moves[k]);
    }
    // Keys are unique, so any sort yields the one ascending order.
    std::sort(nodes.begin(), nodes.end(),
              [](const ChessOpeningBookNode& a, const ChessOpeningBookNode& b) { return a.key < b.key; });
    rebuildIndex();

    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return 0;

    std::vector<unsigned char> out;
    out.reserve(BOOK_HEADER_SIZE + nodes.size() * (BOOK_RECORD_HEAD_SIZE + 4 * BOOK_MOVE_SIZE));
    out.insert(out.end(), {'B', 'O', 'O', 'K'});
    put32(out, BOOK_VERSION);
    put32(out, static_cast<u32>(nodes.size()));
    for (const ChessOpeningBookNode& node : nodes) {
        put64(out, node.key);
        put32(out, node.count);
        for (u32 i = 0; i < node.count; i++) {
            put32(out, node.moves[i].move.moveInt);
            put32(out, node.moves[i].weight);
            out.push_back(node.moves[i].white);
            out.push_back(node.moves[i].black);
        }
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    const bool closed = std::fclose(f) == 0;
    return written && closed ? 1 : 0;
}

int ChessOpeningBook::load(const std::string& name) {
    clear();
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) {
        Log::print("Opening book file not found : %s", name.c_str());
        return 0;
    }
    std::vector<unsigned char> data;
    const bool readOk = readWholeFile(f, data);
    std::fclose(f);
    if (!readOk || data.size() < 4 || std::memcmp(data.data(), "BOOK", 4) != 0) {
        Log::print("Bad opening book format : %s", name.c_str());
        return 0;
    }

    // A file cut short or with corrupt counts: stop at the end of the data and
    // keep every move record read whole. The version word is not checked.
    const unsigned char* p = data.data();
    const size_t size = data.size();
    if (size < BOOK_HEADER_SIZE) return 1;
    const u32 records = get32(p + 8);
    size_t pos = BOOK_HEADER_SIZE;
    nodes.reserve(std::min<size_t>(records, (size - pos) / (BOOK_RECORD_HEAD_SIZE + BOOK_MOVE_SIZE)));
    for (u32 r = 0; r < records && pos + BOOK_RECORD_HEAD_SIZE <= size; r++) {
        const u64 key = get64(p + pos);
        const u32 count = get32(p + pos + 8);
        pos += BOOK_RECORD_HEAD_SIZE;
        for (u32 i = 0; i < count && pos + BOOK_MOVE_SIZE <= size; i++, pos += BOOK_MOVE_SIZE)
            addNode(key, ChessMove(get32(p + pos)), get32(p + pos + 4), p[pos + 8], p[pos + 9]);
    }
    return 1;
}
