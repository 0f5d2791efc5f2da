// Chess960 castling on the board: which castlings are legal, FEN castling
// fields in both notations, make/unmake against recomputation, and the
// perft counts of the Chess960 suite.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/BoardTestSupport.h"
#include "board/Castling.h"
#include "board/FenString.h"

namespace {

// The castlings of the side to move that the generators list and that are legal.
struct Castlings {
    bool shortSide = false, longSide = false;
};

Castlings legalCastlings(ChessBoardNode& node) {
    Castlings found;
    ChessMoveSort list[MAX_LIST_MOVES];
    const unsigned n = node.generateMoves(list, node.inCheck());
    for (unsigned i = 0; i < n; i++) {
        const ChessMove m = list[i].move;
        if (!m.castleFlag()) continue;
        EXPECT_TRUE(node.validMove(m)) << "a generated castling passes the check of outside moves";
        // The generators list a castling only when it is legal as a whole.
        EXPECT_TRUE(isLegalMove(node, m)) << "generated castling leaves the king attacked";
        (castleSideOf(m) == CASTLE_SHORT ? found.shortSide : found.longSide) = true;
    }
    return found;
}

struct CastleCase {
    const char* fen;
    bool shortLegal, longLegal;
    const char* what;
};

// The black rooks' files are closed by pawns, so that only the piece named attacks.
#define PAWNS "1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/"
const CastleCase CASTLE_CASES[] = {
    {PAWNS "1R2K1R1 w GBgb - 0 1", true, true, "both free, rooks on b and g"},
    {PAWNS "1R2KNR1 w GBgb - 0 1", false, true, "own knight between king and rook"},
    {PAWNS "1RB1K1R1 w GBgb - 0 1", true, false, "own bishop on the king's destination c1"},
    {PAWNS "1R1NK1R1 w GBgb - 0 1", true, false, "own knight on d1, the rook's destination"},
    {"1r2kr2/pppppppp/8/8/8/8/PPPPPPPP/1R2KR2 w FBfb - 0 1", true, true, "rook already on its destination f1"},
    {"4k3/8/8/8/8/8/8/5KR1 w G - 0 1", true, false, "rook on the king's destination g1: they swap"},
    {"4k3/8/8/8/8/8/8/6KR w H - 0 1", true, false, "king already on g1"},
    {"4k3/8/8/8/8/8/8/RK6 w A - 0 1", false, true, "king b1, rook a1: king to c1, rook to d1"},
    {"4k3/8/8/8/8/8/8/KR6 w B - 0 1", true, false, "king a1, rook b1: a short castling across the rank"},
    {"4k3/8/8/8/8/8/8/KRN5 w B - 0 1", false, false, "the same blocked by a knight on c1"},
    {"4k3/8/8/8/8/8/8/1RK5 w B - 0 1", false, true, "king stays on c1, rook b1 passes it to d1"},
    {"4k3/8/8/8/8/8/8/2RK4 w C - 0 1", false, true, "king d1 and rook c1 swap"},
    {"4k3/8/8/8/8/8/5r2/1R2K1R1 w GB - 0 1", false, true, "f1 attacked: the king crosses it"},
    {"4k3/8/8/8/8/8/6r1/1R2K1R1 w GB - 0 1", false, true, "g1 attacked: the king lands on it"},
    {"4k3/8/8/8/8/8/3r4/1R2K1R1 w GB - 0 1", true, false, "d1 attacked on the long way"},
    {"4k3/8/8/8/8/8/1r6/1R2K1R1 w GB - 0 1", true, true, "b1 attacked: only the rook stands there"},
    {"4k3/8/8/8/8/8/4r3/1R2K1R1 w GB - 0 1", false, false, "in check"},
    {"4k3/8/8/8/8/8/8/rR2K3 w B - 0 1", false, false, "rook a1 sees c1 once the castling rook leaves b1"},
    {"4k3/8/8/8/8/8/8/qR2K3 w B - 0 1", false, false, "queen a1 behind the castling rook"},
    {"4k3/8/8/8/8/8/8/1R2K1Rr w GB - 0 1", false, true, "enemy rook h1 beside the castling rook on g1"},
    {PAWNS "1R2K1R1 b GBgb - 0 1", true, true, "black, both free"},
    {"1r2k1r1/8/8/8/8/8/6R1/1R2K3 b gb - 0 1", false, true, "black: g8 attacked"},
    {"rk6/8/8/8/8/8/8/4K3 b a - 0 1", false, true, "black king b8, rook a8"},
};
#undef PAWNS

}  // namespace

TEST(Chess960, CastlingLegality) {
    for (const CastleCase& c : CASTLE_CASES) {
        SCOPED_TRACE(std::string(c.fen) + ": " + c.what);
        auto node = nodeFromFen(c.fen);
        ASSERT_TRUE(node);
        EXPECT_TRUE(node->chess960);
        if (!node->isPlayable()) continue;
        const Castlings found = legalCastlings(*node);
        EXPECT_EQ(found.shortSide, c.shortLegal) << "short";
        EXPECT_EQ(found.longSide, c.longLegal) << "long";
    }
}

// Make and unmake of every castling keep the incremental fields equal to a
// recount and give back the node as it was; the key after castling equals
// the key of the same position set up from scratch.
TEST(Chess960, CastlingMakeUnmakeMatchesRecomputation) {
    for (const CastleCase& c : CASTLE_CASES) {
        SCOPED_TRACE(c.fen);
        auto node = nodeFromFen(c.fen);
        ASSERT_TRUE(node);
        auto before = nodeFromFen(c.fen);
        ChessMoveSort list[MAX_LIST_MOVES];
        const unsigned n = node->generateMoves(list, node->inCheck());
        for (unsigned i = 0; i < n; i++) {
            const ChessMove m = list[i].move;
            if (!m.castleFlag()) continue;
            node->makeMove(m);
            expectConsistent(*node, "after castling");
            EXPECT_EQ(node->hashKey, node->createHashKey());
            EXPECT_EQ(node->pieceAt[castleSideOf(m) == CASTLE_SHORT ? (m.to() - 1) : (m.to() + 1)], ROOK);
            EXPECT_EQ(node->kingSquare[node->xside], m.to());
            node->unMakeMove(m);
            expectSameNode(*node, *before, "after unmake");
        }
    }
}

TEST(Chess960, StandardCastlingKeepsItsEncodingAndKeys) {
    auto node = nodeFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    ASSERT_TRUE(node);
    EXPECT_FALSE(node->chess960);
    EXPECT_EQ(node->castleValue(), CASTLE_ALL);
    EXPECT_EQ(node->castling[WHITE][CASTLE_SHORT].move, WHITE_SHORT_CASTLE);
    EXPECT_EQ(node->castling[BLACK][CASTLE_LONG].move, BLACK_LONG_CASTLE);
    // The same position read as Chess960 has the same key: the rights are keyed alike.
    auto shredder = nodeFromFen("r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1");
    ASSERT_TRUE(shredder);
    EXPECT_TRUE(shredder->chess960);
    EXPECT_EQ(shredder->hashKey, node->hashKey);
}

namespace {

std::string fenRoundTrip(const char* fen, int* castleOut = nullptr) {
    char board[64];
    int side, castle, ep, fullMove, halfMove;
    if (!setFENString(fen, board, side, castle, ep, fullMove, halfMove)) return "refused";
    if (castleOut) *castleOut = castle;
    char out[FEN_BUFFER_SIZE];
    getFENString(out, board, side, castle, ep, fullMove, halfMove);
    return out;
}

}  // namespace

TEST(Chess960, FenCastlingFieldsReadAndWrite) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        // Standard chess: byte for byte as before.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 3 9", "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 3 9"},
        // X-FEN of a Chess960 start: written as Shredder-FEN.
        {"qrnbnkbr/pppppppp/8/8/8/8/PPPPPPPP/QRNBNKBR w KQkq - 0 1", "qrnbnkbr/pppppppp/8/8/8/8/PPPPPPPP/QRNBNKBR w HBhb - 0 1"},
        // X-FEN names the outermost rook: with king and rook at home it is standard chess.
        {"4k3/8/8/8/8/8/8/4K1RR w K - 0 1", "4k3/8/8/8/8/8/8/4K1RR w K - 0 1"},
        // Shredder-FEN naming the inner rook, and standard squares in Shredder letters.
        {"4k3/8/8/8/8/8/8/4K1RR w G - 0 1", "4k3/8/8/8/8/8/8/4K1RR w G - 0 1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", "r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1"},
        {"1r2k1r1/8/8/8/8/8/8/1R2K1R1 b Gb - 0 1", "1r2k1r1/8/8/8/8/8/8/1R2K1R1 b Gb - 0 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fenRoundTrip(c.in), c.out) << c.in;
        int first = 0, again = 0;
        fenRoundTrip(c.in, &first);
        EXPECT_EQ(fenRoundTrip(c.out, &again), c.out) << "written text reads back the same";
        EXPECT_EQ(first, again) << c.in;
    }
    int castle = 0;
    fenRoundTrip("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", &castle);
    EXPECT_EQ(castle, CASTLE_ALL) << "a standard field is the four bits alone";
}

// The counts of the Chess960 suite with the plain make/unmake walk; the
// programs' own perft with its table goes deeper in the end-to-end tests.
TEST(Chess960, PerftSuiteToDepth3) {
    const auto cases = loadPerftFile("perft960.epd");
    ASSERT_EQ(cases.size(), 100u);
    auto node = newNode();
    std::vector<ChessMoveSort> buffers(size_t(4) * MAX_LIST_MOVES);
    for (const auto& c : cases) {
        ASSERT_TRUE(setupFromFen(*node, c.fen.c_str())) << c.fen;
        for (int depth = 1; depth <= 3 && depth <= int(c.counts.size()); depth++)
            EXPECT_EQ(countLeaves(*node, depth, buffers), c.counts[size_t(depth) - 1]) << c.fen << " depth " << depth;
    }
}

// Colour-mirrored positions (both castling notations mirror with them) have
// the same counts.
TEST(Chess960, MirroredPositionsCountTheSame) {
    const auto cases = loadPerftFile("perft960.epd");
    ASSERT_FALSE(cases.empty());
    auto node = newNode();
    std::vector<ChessMoveSort> buffers(size_t(4) * MAX_LIST_MOVES);
    for (const auto& c : cases) {
        std::vector<char> mirrored(c.fen.size() + 1);
        ASSERT_TRUE(reverseFENString(c.fen.c_str(), mirrored.data())) << c.fen;
        ASSERT_TRUE(setupFromFen(*node, mirrored.data())) << mirrored.data();
        EXPECT_EQ(countLeaves(*node, 2, buffers), c.counts[1]) << mirrored.data();
    }
}
