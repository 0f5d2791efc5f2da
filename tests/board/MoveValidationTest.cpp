#include <gtest/gtest.h>

#include <random>

#include "board/BoardTestSupport.h"

namespace {

ChessMove mv(u32 from, u32 to, u32 piece, u32 capture = 0, u32 promotion = 0, u32 flags = 0) {
    return ChessMove::make(from, to, piece, capture, promotion, flags);
}

}  // namespace

TEST(MoveValidation, IsAttacked) {
    auto start = nodeFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    EXPECT_TRUE(start->isAttacked(20, WHITE));   // e3: pawns d2, f2
    EXPECT_FALSE(start->isAttacked(20, BLACK));
    EXPECT_FALSE(start->isAttacked(28, WHITE));  // e4
    EXPECT_FALSE(start->isAttacked(28, BLACK));
    EXPECT_TRUE(start->isAttacked(21, WHITE));   // f3: knight g1, pawns
    // A rook behind a piece of its own colour does not attack through it.
    auto blocked = nodeFromFen("4k3/8/8/8/8/8/4N3/4R1K1 w - - 0 1");
    EXPECT_FALSE(blocked->isAttacked(36, WHITE));  // e5: only the rook's file, blocked by e2
    EXPECT_TRUE(blocked->isAttacked(12, WHITE));   // e2 itself is defended by the rook
    // Each attacker kind alone.
    struct Case {
        const char* fen;
        unsigned square;
        int by;
        bool attacked;
    } cases[] = {
        {"4k3/8/8/8/3p4/8/8/4K3 w - - 0 1", 18, BLACK, true},   // black pawn d4 hits c3
        {"4k3/8/8/8/3p4/8/8/4K3 w - - 0 1", 35, BLACK, false},  // but not d5 behind it
        {"4k3/8/8/8/3n4/8/8/4K3 w - - 0 1", 21, BLACK, true},   // knight d4 hits f3
        {"4k3/8/8/8/3b4/8/8/4K3 w - - 0 1", 0, BLACK, true},    // bishop d4 hits a1
        {"4k3/8/8/8/3q4/8/8/4K3 w - - 0 1", 24, BLACK, true},   // queen d4 hits a4
        {"4k3/8/8/8/3r4/8/8/4K3 w - - 0 1", 59, BLACK, true},   // rook d4 hits d8
        {"4k3/8/8/8/3r4/8/8/4K3 w - - 0 1", 45, BLACK, false},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 51, BLACK, true},     // king e8 hits d7
    };
    for (const auto& c : cases) EXPECT_EQ(bool(nodeFromFen(c.fen)->isAttacked(c.square, c.by)), c.attacked) << c.fen;
}

TEST(MoveValidation, PinsOnFileAndRank) {
    auto file = nodeFromFen("4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1");
    EXPECT_EQ(file->isPinned(12, WHITE), 1);
    EXPECT_EQ(file->findPinnedPieces(WHITE), 1ULL << 12);
    auto rank = nodeFromFen("6k1/8/8/8/8/8/r3R3/4K3 w - - 0 1");
    // The rook lookup from e2 sees the king below and the rook along the rank.
    EXPECT_EQ(rank->isPinned(12, WHITE), 1);
    EXPECT_EQ(rank->findPinnedPieces(WHITE), 1ULL << 12);
    auto diagonal = nodeFromFen("6k1/8/8/8/1b6/8/3N4/4K3 w - - 0 1");
    EXPECT_EQ(diagonal->isPinned(11, WHITE), 1);
    EXPECT_EQ(diagonal->findPinnedPieces(WHITE), 1ULL << 11);
    auto twoInFront = nodeFromFen("4r1k1/8/8/8/4B3/8/4N3/4K3 w - - 0 1");
    EXPECT_EQ(twoInFront->findPinnedPieces(WHITE), 0u);
    EXPECT_EQ(twoInFront->isPinned(20, WHITE), 0);  // e3 empty, no line with a slider through e2
    auto offLine = nodeFromFen("4r1k1/8/8/8/8/8/3N4/4K3 w - - 0 1");
    EXPECT_EQ(offLine->isPinned(11, WHITE), 0);
    EXPECT_EQ(offLine->findPinnedPieces(WHITE), 0u);
    // Black pieces pinned by white sliders.
    auto black = nodeFromFen("4k3/4n3/8/8/Q7/8/8/4R1K1 b - - 0 1");
    EXPECT_EQ(black->findPinnedPieces(BLACK), 1ULL << 52);
}

TEST(MoveValidation, ValidMoveRejections) {
    auto node = nodeFromFen("r3k2r/pppq1ppp/2n5/3pP3/8/2N2B2/PPPP1PPP/R3K2R w KQkq d6 0 1");
    struct Case {
        ChessMove move;
        int valid;
        const char* why;
    } cases[] = {
        {ChessMove(), 0, "empty move"},
        {mv(18, 35, KNIGHT, PAWN), 1, "Nc3xd5"},
        {mv(18, 35, BISHOP, PAWN), 0, "origin holds another type"},
        {mv(50, 42, PAWN), 0, "origin holds a black pawn"},
        {mv(21, 42, BISHOP, KNIGHT), 0, "bishop through the pawn on d5"},
        {mv(21, 28, BISHOP, 0), 1, "Bf3-e4"},
        {mv(18, 33, KNIGHT, PAWN), 0, "capture flag on an empty square"},
        {mv(18, 35, KNIGHT, KNIGHT), 0, "captured type does not match"},
        {mv(18, 28, KNIGHT, 0), 1, "knight to e4 (quiet)"},
        {mv(18, 12, KNIGHT, 0), 1, "knight to e2"},
        {mv(8, 16, PAWN), 1, "a2-a3"},
        {mv(9, 25, PAWN, 0, 0, ChessMove::PAWN_DOUBLE), 1, "b2-b4"},
        {mv(10, 26, PAWN, 0, 0, ChessMove::PAWN_DOUBLE), 0, "double step over the knight on c3"},
        {mv(36, 43, PAWN, PAWN, 0, ChessMove::EN_PASSANT_FLAG), 1, "e5xd6 en passant"},
        {mv(36, 45, PAWN, PAWN, 0, ChessMove::EN_PASSANT_FLAG), 0, "en passant on another file"},
        {mv(4, 6, KING, 0, 0, ChessMove::CASTLE_FLAG), 1, "O-O"},
        {mv(4, 2, KING, 0, 0, ChessMove::CASTLE_FLAG), 1, "O-O-O"},
        {mv(4, 5, KING, 0, 0, ChessMove::CASTLE_FLAG), 0, "castling to f1"},
        {mv(4, 12, KING), 1, "Ke1-e2"},
        {mv(18, 35, KNIGHT, PAWN, QUEEN), 0, "knight with a promotion"},
        {mv(18, 28, KNIGHT, PAWN, 0, ChessMove::EN_PASSANT_FLAG), 0, "knight with an en-passant flag"},
        {mv(18, 28, KNIGHT, 0, 0, ChessMove::PAWN_DOUBLE), 0, "knight with a double-step flag"},
        {mv(12, 28, PAWN, 0, 0, ChessMove::PAWN_DOUBLE), 0, "no pawn on e2"},
        {mv(8, 24, PAWN, 0, 0, ChessMove::PAWN_DOUBLE), 1, "a2-a4"},
        {mv(8, 16, PAWN, 0, 0, ChessMove::PAWN_DOUBLE), 0, "double-step flag on a single step"},
    };
    for (const auto& c : cases) EXPECT_EQ(node->validMove(c.move), c.valid) << c.why;

    // Capturing the king is never valid.
    auto check = nodeFromFen("4k3/8/8/8/8/8/8/4RK2 w - - 0 1");
    EXPECT_EQ(check->validMove(mv(4, 60, ROOK, KING)), 0);
    // A quiet move onto an occupied square.
    EXPECT_EQ(node->validMove(mv(21, 14, BISHOP)), 0);
}

TEST(MoveValidation, ValidMoveCastlingRules) {
    const ChessMove shortW = ChessMove(0x206184), longW = ChessMove(0x206084);
    const ChessMove shortB = ChessMove(0x206FBC), longB = ChessMove(0x206EBC);
    struct Case {
        const char* fen;
        ChessMove move;
        int valid;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", shortW, 1},
        {"4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", shortW, 0},      // no right
        {"4k3/8/8/8/8/8/8/R3KB1R w KQ - 0 1", shortW, 0},    // f1 occupied
        {"4k3/8/8/8/8/8/8/R3K1NR w KQ - 0 1", shortW, 0},    // g1 occupied
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", longW, 1},
        {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", longW, 0},     // b1 occupied
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", longW, 1},    // b1 attacked is allowed
        {"2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", longW, 0},    // c1 attacked
        {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", longW, 0},     // d1 attacked
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", shortB, 0},     // black's move for white
        {"4k3/8/8/8/8/8/8/R3K2r w Q - 0 1", longW, 0},       // king attacked
        {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", shortW, 0},    // f1 attacked
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", shortB, 1},
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", longB, 1},
        {"r3k2r/8/8/8/8/8/8/4KR2 b kq - 0 1", shortB, 0},    // f8 attacked
        {"r3k2r/8/8/8/8/8/8/1R2K3 b kq - 0 1", longB, 1},    // b8 attacked is allowed
    };
    for (const auto& c : cases) EXPECT_EQ(nodeFromFen(c.fen)->validMove(c.move), c.valid) << c.fen;
}

// Every generated move is valid in its own position; moves from other
// positions that validMove accepts can be made and unmade without breaking
// the node (the transposition-table and killer case).
TEST(MoveValidation, ValidMoveAgainstGeneratedAndForeignMoves) {
    std::mt19937 rng(4242);
    auto node = newNode();
    auto snapshot = newNode();
    std::vector<ChessMove> pool;
    int foreignAccepted = 0;
    for (const char* file : {"perft.epd", "perft-random.epd"}) {
        for (const auto& c : loadPerftFile(file)) {
            ASSERT_TRUE(setupFromFen(*node, c.fen.c_str()));
            for (int ply = 0; ply < 30; ply++) {
                ChessMoveSort list[MAX_LIST_MOVES];
                const unsigned n = node->generateMoves(list, node->inCheck());
                std::vector<ChessMove> legal;
                for (unsigned i = 0; i < n; i++) {
                    ASSERT_EQ(node->validMove(list[i].move), 1) << c.fen;
                    pool.push_back(list[i].move);
                    if (isLegalMove(*node, list[i].move)) legal.push_back(list[i].move);
                }
                *snapshot = *node;
                for (int k = 0; k < 40 && !pool.empty(); k++) {
                    const ChessMove m = pool[rng() % pool.size()];
                    if (!node->validMove(m)) continue;
                    foreignAccepted++;
                    node->makeMove(m);
                    expectConsistent(*node, "foreign move");
                    node->unMakeMove(m);
                    expectSameNode(*node, *snapshot, "foreign move undone");
                    if (HasFailure()) return;
                }
                if (legal.empty()) break;
                node->makeMove(legal[rng() % legal.size()]);
            }
            if (pool.size() > 20000) pool.erase(pool.begin(), pool.begin() + 10000);
        }
    }
    EXPECT_GT(foreignAccepted, 1000);
}
