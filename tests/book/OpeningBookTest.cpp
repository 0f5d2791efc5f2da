/*
 * Pins down the opening book's file format, its lookups and its weighted draw. The byte helpers
 * build and decode little-endian files independently of the book's own code, so an error shared by
 * save and load cannot hide. Books are filled through addNode or from handmade files, then checked
 * through the lookups, the nodes, or the saved bytes. Positions are looked up by key, and an
 * unknown key gives a null node or an empty move.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "book/BookTestFiles.h"
#include "book/OpeningBook.h"

namespace {

// Goes from the highest byte down, so bytes 34 12 00 00 give 0x1234. The cast to unsigned char
// keeps a byte of 0x80 or more from being sign-extended over the higher bits. The caller must make
// sure that four bytes exist at the offset.
u32 le32(const std::string& s, size_t at) {
    u32 v = 0;
    for (int i = 3; i >= 0; i--) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

// The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
u64 le64(const std::string& s, size_t at) { return u64(le32(s, at)) | (u64(le32(s, at + 4)) << 32); }

std::string bytes32(u32 v) {
    std::string s;
    for (int i = 0; i < 4; i++) s += static_cast<char>(v >> (8 * i));
    return s;
}

std::string bytes64(u64 v) { return bytes32(static_cast<u32>(v)) + bytes32(static_cast<u32>(v >> 32)); }

// Ten bytes: move, weight, then one byte each for white and black. The sum starts with a string,
// so the two chars are appended as bytes and not added as numbers.
std::string moveRecord(u32 move, u32 weight, u8 white, u8 black) {
    return bytes32(move) + bytes32(weight) + static_cast<char>(white) + static_cast<char>(black);
}

// Counts how often each move of the position is drawn.
std::vector<int> drawCounts(ChessOpeningBook& book, u64 key, int draws) {
    const ChessOpeningBookNode* node = book.findPosition(key);
    // An unknown key gives an empty vector. A drawn move that is not in the node is counted
    // nowhere, so the counts would then sum to less than the number of draws.
    std::vector<int> counts(node ? node->count : 0, 0);
    for (int i = 0; i < draws; i++) {
        ChessMove m = book.findMove(key);
        for (u32 j = 0; j < counts.size(); j++)
            if (node->moves[j].move == m) counts[j]++;
    }
    return counts;
}

}  // namespace

TEST(OpeningBook, AddMoveKeepsFirstValuesAndRefusesASeventeenthMove) {
    ChessOpeningBook book;
    EXPECT_EQ(book.addNode(42, ChessMove(100), 7, 60, 30), 1);
    EXPECT_EQ(book.addNode(42, ChessMove(100), 99, 1, 2), 1);  // repeat: first values stay
    ASSERT_EQ(book.size(), 1u);
    const ChessOpeningBookNode* node = book.findPosition(42);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->count, 1u);
    EXPECT_EQ(node->moves[0].weight, 7u);
    EXPECT_EQ(node->moves[0].white, 60);
    EXPECT_EQ(node->moves[0].black, 30);

    // Moves 101 to 115 join move 100 and fill the node to its 16 places.
    for (u32 m = 1; m < 16; m++) EXPECT_EQ(book.addNode(42, ChessMove(100 + m), m, 0, 0), 1);
    // A full node refuses a new move even if it outweighs all the others; nothing is displaced.
    EXPECT_EQ(book.addNode(42, ChessMove(500), 1000, 0, 0), 0);
    EXPECT_EQ(book.findPosition(42)->count, 16u);
    EXPECT_EQ(book.addNode(42, ChessMove(105), 1, 0, 0), 1);  // already present: still fine when full
    EXPECT_EQ(book.size(), 1u);
}

TEST(OpeningBook, SaveWritesTheExactFileLayout) {
    ChessOpeningBook book;
    book.addNode(0x0102030405060708ull, ChessMove(0x1234), 5, 40, 20);
    book.addNode(0x0102030405060708ull, ChessMove(0x5678), 9, 50, 10);
    ScratchFile file("layout.bin");
    ASSERT_EQ(book.save(file.path()), 1);
    // The move of weight 9 comes first although it was added second, since save orders moves by
    // falling weight. The file is 12 header bytes, 12 for key and count, and two records of 10,
    // which makes 44.
    std::string expected = std::string("BOOK") + bytes32(0x00010001) + bytes32(1) + bytes64(0x0102030405060708ull) +
                           bytes32(2) + moveRecord(0x5678, 9, 50, 10) + moveRecord(0x1234, 5, 40, 20);
    EXPECT_EQ(file.read(), expected);
}

TEST(OpeningBook, SaveOrdersKeysUnsignedAndMovesByTheExchangeSort) {
    ChessOpeningBook book;
    // Keys with the top bit set would sort first as signed numbers; the file must have them last.
    const u64 keys[] = {0x8000000000000001ull, 5, 0xffffffffffffffffull, 0x7fffffffffffffffull, 1, 0x123456789ull};
    for (u64 k : keys) book.addNode(k, ChessMove(static_cast<u32>(k & 0xffff) + 1), 1, 0, 0);
    // Weights 1, 2, 2, 3: the exchange sort puts the two 2s in reverse order
    // of insertion (a stable sort would not).
    book.addNode(77, ChessMove(0xA), 1, 1, 1);
    book.addNode(77, ChessMove(0xB), 2, 2, 2);
    book.addNode(77, ChessMove(0xC), 2, 3, 3);
    book.addNode(77, ChessMove(0xD), 3, 4, 4);

    ScratchFile file("order.bin");
    ASSERT_EQ(book.save(file.path()), 1);
    const std::string data = file.read();
    // Six keys from the array plus 77.
    ASSERT_EQ(le32(data, 8), 7u);
    std::vector<u64> fileKeys;
    std::vector<u32> movesOf77;
    size_t pos = 12;
    for (u32 r = 0; r < 7; r++) {
        u64 key = le64(data, pos);
        u32 count = le32(data, pos + 8);
        pos += 12;
        fileKeys.push_back(key);
        // The position advances by 10 for each move of every node, even where the move is not
        // collected, or the next key would be read from the wrong place.
        for (u32 i = 0; i < count; i++, pos += 10)
            if (key == 77) movesOf77.push_back(le32(data, pos));
    }
    // Ending exactly at the file size shows that nothing trails the last record.
    EXPECT_EQ(pos, data.size());
    EXPECT_EQ(fileKeys, (std::vector<u64>{1, 5, 77, 0x123456789ull, 0x7fffffffffffffffull, 0x8000000000000001ull,
                                          0xffffffffffffffffull}));
    // An exchange sort that swaps whenever a later move is heavier goes from A B C D to B A C D, D
    // A C B, D C A B and then D C B A.
    EXPECT_EQ(movesOf77, (std::vector<u32>{0xD, 0xC, 0xB, 0xA}));

    ChessOpeningBook loaded;
    ASSERT_EQ(loaded.load(file.path()), 1);
    ASSERT_EQ(loaded.size(), book.size());
    // Compares by index, though the keys were added in another order than the file's, so the saved
    // book must itself be left in the order that the loaded one has.
    for (size_t i = 0; i < book.size(); i++) {
        const ChessOpeningBookNode& a = book.nodes[i];
        const ChessOpeningBookNode& b = loaded.nodes[i];
        EXPECT_EQ(a.key, b.key);
        ASSERT_EQ(a.count, b.count);
        for (u32 j = 0; j < a.count; j++) {
            EXPECT_EQ(a.moves[j].move, b.moves[j].move);
            EXPECT_EQ(a.moves[j].weight, b.moves[j].weight);
            EXPECT_EQ(a.moves[j].white, b.moves[j].white);
            EXPECT_EQ(a.moves[j].black, b.moves[j].black);
        }
    }
    // Every stored position is found by both lookups, the largest key too.
    for (const ChessOpeningBookNode& n : loaded.nodes) {
        // Compares pointers: both lookups must return the same node, not just equal contents. The
        // fast one is used here on loaded books, whose keys ascend as in the file.
        EXPECT_EQ(loaded.findPositionFast(n.key), loaded.findPosition(n.key));
        EXPECT_NE(loaded.findMove(n.key), ChessMove());
    }
    loaded.showMoves(77);  // diagnostics only: the log discards them
    loaded.showMoves(6);
    // Key 6 falls in the gap between 5 and 77, and 0 lies below the smallest key.
    EXPECT_EQ(loaded.findPositionFast(6), nullptr);
    EXPECT_EQ(loaded.findPositionFast(0), nullptr);
    EXPECT_EQ(loaded.findMove(6), ChessMove());
}

// Zero, one and two positions are the edges where a search over sorted keys easily runs out of
// range. The empty book must also save and load with success.
TEST(OpeningBook, LookupInBooksOfOneAndTwoPositions) {
    for (int positions = 0; positions <= 2; positions++) {
        ChessOpeningBook book;
        for (int p = 0; p < positions; p++) book.addNode(1000 + p, ChessMove(10 + p), 1, 0, 0);
        ScratchFile file("small.bin");
        ASSERT_EQ(book.save(file.path()), 1);
        ChessOpeningBook loaded;
        ASSERT_EQ(loaded.load(file.path()), 1);
        ASSERT_EQ(loaded.size(), static_cast<size_t>(positions));
        for (int p = 0; p < positions; p++) {
            ASSERT_NE(loaded.findPositionFast(1000 + p), nullptr);
            EXPECT_EQ(loaded.findMove(1000 + p), ChessMove(10 + p));  // a single move is always the answer
        }
        EXPECT_EQ(loaded.findMove(999), ChessMove());
        // With two positions this is one past the largest key, as 999 is one below the smallest.
        EXPECT_EQ(loaded.findMove(1002), ChessMove());
    }
}

TEST(OpeningBook, WeightedChoiceFollowsTheWeights) {
    ChessOpeningBook book;
    book.addNode(9, ChessMove(1), 3, 0, 0);
    book.addNode(9, ChessMove(2), 1, 0, 0);
    std::srand(12345);
    std::vector<int> counts = drawCounts(book, 9, 40000);
    // Weight 3 of a total of 4 is 0.75. Over 40000 draws the standard deviation is about 0.002, so
    // the tolerance is nearly seven times that and chance failures are very unlikely.
    EXPECT_NEAR(counts[0] / 40000.0, 0.75, 0.015);
    EXPECT_NEAR(counts[1] / 40000.0, 0.25, 0.015);

    // A move of weight 0 beside weighted ones is never drawn.
    ChessOpeningBook partial;
    // Weightless moves stand on both sides of the weighted one, so both ends of the draw's range
    // are covered.
    partial.addNode(9, ChessMove(1), 0, 0, 0);
    partial.addNode(9, ChessMove(2), 5, 0, 0);
    partial.addNode(9, ChessMove(3), 0, 0, 0);
    counts = drawCounts(partial, 9, 2000);
    EXPECT_EQ(counts, (std::vector<int>{0, 2000, 0}));

    // Weights that sum to 0 draw uniformly instead of dividing by zero.
    ChessOpeningBook zero;
    for (u32 m = 1; m <= 4; m++) zero.addNode(9, ChessMove(m), 0, 0, 0);
    counts = drawCounts(zero, 9, 40000);
    for (int c : counts) EXPECT_NEAR(c / 40000.0, 0.25, 0.015);
}

TEST(OpeningBook, LoadRejectsMissingFilesAndWrongMagic) {
    ChessOpeningBook book;
    // Puts a node in first, so that size 0 afterwards proves that a failed load empties the book.
    book.addNode(1, ChessMove(1), 1, 0, 0);
    EXPECT_EQ(book.load("/nonexistent/dir/no-such-book.bin"), 0);
    EXPECT_EQ(book.size(), 0u);

    const std::string body = bytes32(0x00010001) + bytes32(1) + bytes64(3) + bytes32(1) + moveRecord(7, 1, 0, 0);
    for (const std::string magic : {"KOOB", "book", "BOO", ""}) {
        ScratchFile file("magic.bin");
        // Magic of full length gets an otherwise valid body, so nothing but the magic can cause
        // the rejection. The shorter ones stay alone and end the file inside the magic.
        file.write(magic + (magic.size() == 4 ? body : ""));
        book.addNode(1, ChessMove(1), 1, 0, 0);
        EXPECT_EQ(book.load(file.path()), 0) << magic;
        EXPECT_EQ(book.size(), 0u) << magic;
    }
    // The version word may hold anything.
    ScratchFile file("version.bin");
    file.write("BOOK" + bytes32(0xdeadbeef) + bytes32(1) + bytes64(3) + bytes32(1) + moveRecord(7, 1, 0, 0));
    EXPECT_EQ(book.load(file.path()), 1);
    EXPECT_EQ(book.findMove(3), ChessMove(7));
}

TEST(OpeningBook, TruncatedFilesKeepTheMoveRecordsReadWhole) {
    // Two positions with two and one moves: 12 + (12 + 20) + (12 + 10) bytes.
    const std::string whole = std::string("BOOK") + bytes32(0x00010001) + bytes32(2) + bytes64(10) + bytes32(2) +
                              moveRecord(1, 5, 0, 0) + moveRecord(2, 4, 0, 0) + bytes64(20) + bytes32(1) +
                              moveRecord(3, 1, 0, 0);
    ASSERT_EQ(whole.size(), 66u);
    // Starts at 4, the bare magic: a file that ends there, or inside the header, still loads with
    // success and holds no moves.
    for (size_t cut = 4; cut <= whole.size(); cut++) {
        ScratchFile file("cut.bin");
        file.write(whole.substr(0, cut));
        ChessOpeningBook book;
        EXPECT_EQ(book.load(file.path()), 1) << cut;
        u32 moves = 0;
        for (const ChessOpeningBookNode& n : book.nodes) moves += n.count;
        // The first record begins after 12 + 12 bytes and ends at 34, the second ends at 44. The
        // next key and count reach to 56 and the last record to 66. A cut at 43 therefore keeps
        // one move and a cut at 44 keeps two.
        const u32 expected = cut >= 66 ? 3 : cut >= 44 ? 2 : cut >= 34 ? 1 : 0;
        EXPECT_EQ(moves, expected) << cut;
    }
    // Counts far beyond the data stop at its end.
    ScratchFile file("corrupt.bin");
    // Both counts claim 0xffffffff entries. Two records are whole, and the three bytes left over
    // are too short for a third.
    file.write(std::string("BOOK") + bytes32(0) + bytes32(0xffffffff) + bytes64(10) + bytes32(0xffffffff) +
               moveRecord(1, 5, 0, 0) + moveRecord(2, 4, 0, 0) + "xyz");
    ChessOpeningBook book;
    EXPECT_EQ(book.load(file.path()), 1);
    ASSERT_EQ(book.size(), 1u);
    EXPECT_EQ(book.nodes[0].count, 2u);
}

TEST(OpeningBook, RepeatedKeysInAFileMergeIntoOneNode) {
    ScratchFile file("repeat.bin");
    file.write(std::string("BOOK") + bytes32(0x00010001) + bytes32(2) + bytes64(10) + bytes32(1) +
               moveRecord(1, 5, 10, 20) + bytes64(10) + bytes32(2) + moveRecord(1, 9, 0, 0) + moveRecord(2, 4, 0, 0));
    ChessOpeningBook book;
    ASSERT_EQ(book.load(file.path()), 1);
    ASSERT_EQ(book.size(), 1u);
    // The second entry's move 1 is a repeat and keeps weight 5 and white 10, as with addNode; its
    // move 2 is new and joins the node.
    ASSERT_EQ(book.nodes[0].count, 2u);
    EXPECT_EQ(book.nodes[0].moves[0].weight, 5u);
    EXPECT_EQ(book.nodes[0].moves[0].white, 10);
}

TEST(OpeningBook, SaveToAnUncreatableFileFails) {
    ChessOpeningBook book;
    book.addNode(1, ChessMove(1), 1, 0, 0);
    EXPECT_EQ(book.save("/nonexistent/dir/book.bin"), 0);
}
