// Polyglot books: the keys against the format's published test positions
// and against a book the polyglot program made, the move codes, and books
// told apart from Vardek's own by content.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/MoveCoordinates.h"
#include "book/BookFormat.h"
#include "book/BookTestFiles.h"
#include "book/EngineOpeningBook.h"
#include "book/OpeningBook.h"
#include "book/PolyglotBook.h"
#include "book/PolyglotKey.h"
#include "book/PolyglotRandom.h"
#include "engine/ChessBoard.h"
#include "support/BoardSupport.h"

namespace {

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Plays a move given in coordinates; false when no legal move is written so.
bool playCoordinate(ChessBoardNode& node, const std::string& text) {
    ChessMove legal[MAX_LIST_MOVES];
    const unsigned count = listLegalMoves(node, legal);
    for (unsigned i = 0; i < count; i++) {
        char written[8];
        moveToCoordinate(legal[i], written);
        if (text == written) {
            node.makeMove(legal[i]);
            return true;
        }
    }
    return false;
}

ChessMove legalMoveNamed(ChessBoardNode& node, const std::string& text) {
    ChessMove legal[MAX_LIST_MOVES];
    const unsigned count = listLegalMoves(node, legal);
    for (unsigned i = 0; i < count; i++) {
        char written[8];
        moveToCoordinate(legal[i], written);
        if (text == written) return legal[i];
    }
    return ChessMove();
}

std::vector<unsigned char> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void putEntry(std::string& out, u64 key, u16 move, u16 weight) {
    for (int i = 7; i >= 0; i--) out += char(key >> (8 * i));
    out += char(move >> 8);
    out += char(move);
    out += char(weight >> 8);
    out += char(weight);
    out += std::string(4, '\0');
}

std::vector<unsigned char> asBytes(const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); }

}  // namespace

// The positions of the format's documentation, with the keys it publishes
// (the second game's en passant is counted only where a pawn can take).
TEST(PolyglotKey, PublishedTestPositions) {
    struct Case {
        const char* moves;
        u64 key;
    } cases[] = {
        {"", 0x463b96181691fc9cULL},
        {"e2e4", 0x823c9b50fd114196ULL},
        {"e2e4 d7d5", 0x0756b94461c50fb0ULL},
        {"e2e4 d7d5 e4e5", 0x662fafb965db29d4ULL},
        {"e2e4 d7d5 e4e5 f7f5", 0x22a48b5a8e47ff78ULL},
        {"e2e4 d7d5 e4e5 f7f5 e1e2", 0x652a607ca3f242c1ULL},
        {"e2e4 d7d5 e4e5 f7f5 e1e2 e8f7", 0x00fdd303c946bdd9ULL},
        {"a2a4 b7b5 h2h4 b5b4 c2c4", 0x3c8123ea7b067637ULL},
        {"a2a4 b7b5 h2h4 b5b4 c2c4 b4c3 a1a3", 0x5c3f9b829b279560ULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moves);
        auto node = nodeFromFen(START_FEN);
        std::istringstream in(c.moves);
        for (std::string m; in >> m;) ASSERT_TRUE(playCoordinate(*node, m)) << m;
        EXPECT_EQ(polyglotKey(*node), c.key);
    }
}

// The table's numbers of the four castling rights, the en-passant files and
// the turn, as published.
TEST(PolyglotKey, TableEndsAsPublished) {
    EXPECT_EQ(POLYGLOT_RANDOM[0], 0x9D39247E33776D41ULL);
    EXPECT_EQ(POLYGLOT_RANDOM[POLYGLOT_CASTLE_OFFSET], 0x31D71DCE64B2C310ULL);
    EXPECT_EQ(POLYGLOT_RANDOM[POLYGLOT_EN_PASSANT_OFFSET], 0x70CC73D90BC26E24ULL);
    EXPECT_EQ(POLYGLOT_RANDOM[POLYGLOT_TURN_OFFSET], 0xF8D626AAAF278509ULL);
}

TEST(PolyglotKey, MoveCodes) {
    struct Case {
        const char* fen;
        const char* move;
        u16 code;
    } cases[] = {
        {START_FEN, "e2e4", 0x031c},
        {START_FEN, "g1f3", 0x0195},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", 0x0107},  // e1h1
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", 0x0100},  // e1a1
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", 0x0f3f},  // e8h8
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", 0x0f38},  // e8a8
        {"8/P6k/8/8/8/8/8/K7 w - - 0 1", "a7a8q", 0x4c38},
        {"8/P6k/8/8/8/8/8/K7 w - - 0 1", "a7a8n", 0x1c38},
        {"k7/8/8/8/8/8/7p/K7 b - - 0 1", "h2h1r", 0x33c7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        auto node = nodeFromFen(c.fen);
        const ChessMove m = legalMoveNamed(*node, c.move);
        ASSERT_FALSE(m.isEmpty());
        EXPECT_EQ(polyglotMoveCode(m), c.code);
    }
}

// Random games the polyglot program turned into a book (every result a draw,
// so that it kept every move): each position of the games has its key in the
// book with the move the game played there. The games walk pieces over most
// squares, take castling rights away one by one and pass en passant chances.
TEST(PolyglotKey, EveryGamePositionIsInTheBookPolyglotMade) {
    const std::vector<unsigned char> data = bytesOf(std::string(VARDEK_TEST_DATA) + "/polyglot-random.bin");
    std::string why;
    ASSERT_TRUE(PolyglotBook::recognise(data, why)) << why;
    const PolyglotBook book(data);
    std::ifstream games(std::string(VARDEK_TEST_DATA) + "/polyglot-random-games.txt");
    int positions = 0, withEnPassant = 0;
    for (std::string line; std::getline(games, line);) {
        auto node = nodeFromFen(START_FEN);
        std::istringstream in(line);
        for (std::string text; in >> text;) {
            const ChessMove m = legalMoveNamed(*node, text);
            ASSERT_FALSE(m.isEmpty()) << text;
            const u64 key = polyglotKey(*node);
            u16 features[POLYGLOT_MAX_FEATURES];
            const int n = polyglotFeatures(*node, features);
            for (int i = 0; i < n; i++)
                if (features[i] >= POLYGLOT_EN_PASSANT_OFFSET && features[i] < POLYGLOT_TURN_OFFSET) withEnPassant++;
            bool found = false;
            for (const PolyglotEntry* e = book.begin(key); e != book.end(key); e++)
                found = found || e->move == polyglotMoveCode(m);
            EXPECT_TRUE(found) << line << " at " << text;
            positions++;
            node->makeMove(m);
        }
    }
    EXPECT_GT(positions, 1000);
    EXPECT_GT(withEnPassant, 0) << "the games should pass an en passant chance";
}

TEST(BookFormat, ToldApartByContent) {
    // A Vardek book whose size is a multiple of 16 and whose bytes also pass
    // for sorted Polyglot entries: its header and records decide.
    ChessOpeningBook own;
    own.addNode(0x0102030405060708ULL, ChessMove(0x0001), 1, 50, 50);
    for (u32 m = 2; m <= 4; m++) own.addNode(0x0102030405060708ULL, ChessMove(m), 1, 50, 50);
    ScratchFile ownFile("own.bin");
    ASSERT_EQ(own.save(ownFile.path()), 1);
    std::string ownBytes = ownFile.read();
    ASSERT_EQ(ownBytes.size() % POLYGLOT_ENTRY_SIZE, 0u);

    std::string polyglot;
    putEntry(polyglot, 0x463b96181691fc9cULL, 0x031c, 10);
    putEntry(polyglot, 0x463b96181691fc9cULL, 0x02db, 5);
    putEntry(polyglot, 0x823c9b50fd114196ULL, 0x0d24, 3);
    // A Polyglot book whose first key begins with the bytes "BOOK".
    std::string bookKey;
    putEntry(bookKey, 0x424F4F4B00000001ULL, 0x031c, 1);
    putEntry(bookKey, 0x424F4F4B00000002ULL, 0x031c, 1);
    std::string unsorted;
    putEntry(unsorted, 0x823c9b50fd114196ULL, 0x0d24, 3);
    putEntry(unsorted, 0x463b96181691fc9cULL, 0x031c, 10);
    std::string badMove;
    putEntry(badMove, 0x463b96181691fc9cULL, 0x031c, 10);
    putEntry(badMove, 0x823c9b50fd114196ULL, 0x0924, 3);  // e1e1
    std::string badPromotion;
    putEntry(badPromotion, 0x463b96181691fc9cULL, 0x531c, 10);  // e2e4 promoting

    struct Case {
        const char* name;
        std::string bytes;
        BookFormat format;
        const char* why;
    } cases[] = {
        {"own", ownBytes, BookFormat::VARDEK, ""},
        {"own, header only", std::string("BOOK\1\0\1\0\0\0\0\0", 12), BookFormat::VARDEK, ""},
        {"polyglot", polyglot, BookFormat::POLYGLOT, ""},
        {"polyglot key beginning BOOK", bookKey, BookFormat::POLYGLOT, ""},
        {"empty", "", BookFormat::UNREADABLE, "the file is empty"},
        {"text", "1. e4 e5 2. Nf3 Nc6\n", BookFormat::UNREADABLE, "no whole number of 16-byte"},
        {"unsorted", unsorted, BookFormat::UNREADABLE, "not sorted by key (entry 2)"},
        {"move to its own square", badMove, BookFormat::UNREADABLE, "entry 2 holds no valid move"},
        {"promotion off the last rank", badPromotion, BookFormat::UNREADABLE, "entry 1 holds no valid move"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(identifyBook(asBytes(c.bytes), why), c.format);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

// An engine given a Polyglot book plays its moves by weight, legal ones only.
TEST(PolyglotOpeningBook, EngineDrawsTheBooksMovesByWeight) {
    std::string bytes;
    putEntry(bytes, 0x463b96181691fc9cULL, 0x031c, 3);  // e2e4
    putEntry(bytes, 0x463b96181691fc9cULL, 0x02db, 1);  // d2d4
    putEntry(bytes, 0x463b96181691fc9cULL, 0x0324, 9);  // e2e5, not legal
    ScratchFile file("poly.bin");
    file.write(bytes);
    auto engine = std::make_unique<ChessBoard>();
    engine->init(1);
    engine->newGame();
    ASSERT_EQ(loadOpeningBook(*engine, file.path()), 1);
    const std::vector<ChessOpeningBookMove> moves = legalBookMoves(*engine);
    ASSERT_EQ(moves.size(), 2u) << "the illegal e2e5 is left out";
    char text[8];
    moveToCoordinate(moves[0].move, text);
    EXPECT_STREQ(text, "e2e4");
    EXPECT_EQ(moves[0].weight, 3u);
    int e4 = 0;
    constexpr int DRAWS = 400;
    for (int i = 0; i < DRAWS; i++) {
        moveToCoordinate(engine->book->drawMove(*engine), text);
        ASSERT_TRUE(std::string(text) == "e2e4" || std::string(text) == "d2d4") << text;
        e4 += std::string(text) == "e2e4";
    }
    // Three in four on average; far outside that, the weights are ignored.
    EXPECT_GT(e4, DRAWS * 6 / 10);
    EXPECT_LT(e4, DRAWS * 9 / 10);
    engine->free();
}
