#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "board/BoardTestSupport.h"

namespace {

std::vector<std::string> texts(const ChessMoveSort* list, unsigned n) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < n; i++) {
        char buf[16];
        list[i].move.text(buf);
        out.push_back(buf);
    }
    return out;
}

std::vector<std::string> generated(const char* fen, int kind) {
    auto node = nodeFromFen(fen);
    EXPECT_TRUE(node) << fen;
    ChessMoveSort list[MAX_LIST_MOVES];
    unsigned n = 0;
    switch (kind) {
    case 0: n = node->generateMovesC(list); break;
    case 1: n = node->generateMovesNC(list); break;
    default: n = node->generateKingEvasion(list); break;
    }
    return texts(list, n);
}

bool contains(const std::vector<std::string>& v, const char* s) { return std::find(v.begin(), v.end(), s) != v.end(); }

enum { CAPTURES = 0, QUIET = 1, EVASIONS = 2 };

}  // namespace

TEST(MoveGeneration, InitialPositionOrder) {
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    EXPECT_TRUE(generated(start, CAPTURES).empty());
    const auto quiet = generated(start, QUIET);
    ASSERT_EQ(quiet.size(), 20u);
    const std::vector<std::string> expected = {"Nb1-a3", "Nb1-c3", "Ng1-f3", "Ng1-h3", "a2-a3", "b2-b3", "c2-c3",
                                               "d2-d3",  "e2-e3",  "f2-f3",  "g2-g3",  "h2-h3", "a2-a4", "b2-b4",
                                               "c2-c4",  "d2-d4",  "e2-e4",  "f2-f4",  "g2-g4", "h2-h4"};
    EXPECT_EQ(quiet, expected);
    auto node = nodeFromFen(start);
    ChessMoveSort list[MAX_LIST_MOVES];
    ASSERT_EQ(node->generateMoves(list, 0), 20u);
    EXPECT_TRUE(list[16].move.pawnDouble());
}

TEST(MoveGeneration, CaptureOrderAndPromotions) {
    // Pieces by kind (bishop, rook here), then push promotions, then pawn captures by side.
    const auto c = generated("3qk3/2P1p3/1n3B2/2P5/4R3/5N2/8/4K3 w - - 0 1", CAPTURES);
    const std::vector<std::string> expected = {"Bf6xe7",  "Re4xe7",  "c7-c8=Q", "c7-c8=R", "c7-c8=N", "c7-c8=B",
                                               "c5xb6",   "c7xd8=Q", "c7xd8=R", "c7xd8=N", "c7xd8=B"};
    EXPECT_EQ(c, expected);
    const auto black = generated("4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1", CAPTURES);
    const std::vector<std::string> blackExpected = {"b2-b1=Q", "b2-b1=R", "b2-b1=N", "b2-b1=B",
                                                    "b2xa1=Q", "b2xa1=R", "b2xa1=N", "b2xa1=B"};
    EXPECT_EQ(black, blackExpected);
    // Promotions are never quiet moves.
    EXPECT_FALSE(contains(generated("4k3/2P5/8/8/8/8/8/4K3 w - - 0 1", QUIET), "c7-c8=Q"));
}

TEST(MoveGeneration, EnPassant) {
    auto afterE4 = "rnbqkbnr/pppp1ppp/8/8/3pP3/8/PPP2PPP/RNBQKBNR b KQkq e3 0 1";
    const auto c = generated(afterE4, CAPTURES);
    EXPECT_TRUE(contains(c, "d4xe3e.p"));
    auto node = nodeFromFen(afterE4);
    ChessMoveSort list[MAX_LIST_MOVES];
    const unsigned n = node->generateMovesC(list);
    bool found = false;
    for (unsigned i = 0; i < n; i++)
        if (list[i].move.enPassantFlag()) {
            EXPECT_EQ(list[i].move.moveInt, 20u * 64 + 27 + 0x809000);
            found = true;
        }
    EXPECT_TRUE(found);
    EXPECT_TRUE(contains(generated("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", CAPTURES), "e5xd6e.p"));
}

TEST(MoveGeneration, CastlingConditions) {
    struct Case {
        const char* fen;
        const char* move;
        bool generated;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O-O", true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", "O-O", false},         // no right
        {"r3k2r/8/8/8/8/8/8/R3K1NR w KQkq - 0 1", "O-O", false},       // g1 occupied
        {"r3k2r/8/8/8/8/8/5p2/R3K2R w KQkq - 0 1", "O-O", false},      // e1 and g1 attacked by the pawn
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", true},
        {"r3kr2/8/8/8/8/8/8/R3K2R w KQq - 0 1", "O-O", false},         // f1 attacked
        {"r3k1r1/8/8/8/8/8/8/R3K2R w KQq - 0 1", "O-O", false},        // g1 attacked
        {"r3k3/8/8/8/8/8/8/R3K2R w KQq - 0 1", "O-O", true},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O", true},
        {"4k3/8/8/8/8/8/8/R3K1r1 w Q - 0 1", "O-O-O", false},         // king in check
        {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "O-O-O", true},           // b1 attacked does not matter
        {"4k3/8/8/8/8/8/8/RN2K3 w Q - 0 1", "O-O-O", false},           // b1 occupied
        {"2r1k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "O-O-O", false},          // c1 attacked
        {"3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", "O-O-O", false},           // d1 attacked
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O", true},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O", true},
        {"r3k2r/8/8/8/8/8/8/R3KR2 b KQkq - 0 1", "O-O", false},        // f8 attacked
        {"r3k2r/8/8/8/8/8/8/1R2K2R b KQkq - 0 1", "O-O-O", true},      // b8 attacked does not matter
        {"rn2k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O", false},     // b8 occupied
    };
    for (const auto& c : cases)
        EXPECT_EQ(contains(generated(c.fen, QUIET), c.move), c.generated) << c.fen << " " << c.move;
    // Short before long, both before every other quiet move.
    const auto both = generated("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", QUIET);
    EXPECT_EQ(both[0], "O-O");
    EXPECT_EQ(both[1], "O-O-O");
}

TEST(MoveGeneration, EvasionKinds) {
    // Double check (rook and knight): king steps only.
    const auto twice = generated("4k3/8/8/8/8/3n4/8/R3K2r w - - 0 1", EVASIONS);
    ASSERT_FALSE(twice.empty());
    for (const auto& m : twice) EXPECT_EQ(m[0], 'K') << m;
    // Knight check: king steps not attacked, then captures of the knight; no blocks.
    const auto knight = generated("4k3/8/8/8/8/3n4/2B1P3/4K1N1 w - - 0 1", EVASIONS);
    const std::vector<std::string> knightExpected = {"Ke1-d1", "Ke1-f1", "Ke1-d2", "e2xd3", "Bc2xd3"};
    EXPECT_EQ(knight, knightExpected);
    // Distant rook check: king steps (the step away along the rank included),
    // blocks, captures.
    const auto rook = generated("4k3/8/8/8/8/4B3/2N5/r3K3 w - - 0 1", EVASIONS);
    const std::vector<std::string> rookExpected = {"Ke1-f1", "Ke1-d2", "Ke1-e2", "Ke1-f2", "Be3-c1", "Nc2xa1"};
    EXPECT_EQ(rook, rookExpected);
    // A pawn checker that has just double-stepped can be taken en passant.
    const auto ep = generated("8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", EVASIONS);
    EXPECT_TRUE(contains(ep, "e4xd3e.p"));
    EXPECT_TRUE(contains(ep, "Kc5xd4"));
    // Blocking by a promotion and by a double push.
    const auto block = generated("r3k3/1P6/8/8/8/8/2P5/4K2r w - - 0 1", EVASIONS);
    EXPECT_FALSE(contains(block, "b7-b8=Q"));  // b8 is not between h1 and e1
    const auto promo = generated("1r2k3/P7/8/8/8/8/8/1K6 w - - 0 1", EVASIONS);
    EXPECT_TRUE(contains(promo, "a7xb8=Q"));
    const auto dbl = generated("4k3/8/8/8/7b/8/6P1/4K3 w - - 0 1", EVASIONS);
    EXPECT_FALSE(contains(dbl, "g2-g4"));
    EXPECT_TRUE(contains(dbl, "g2-g3"));
    const auto single = generated("4k3/8/8/b7/8/8/2P5/4K3 w - - 0 1", EVASIONS);
    EXPECT_TRUE(contains(single, "c2-c3"));
    EXPECT_FALSE(contains(single, "c2-c4"));
    const auto twoSteps = generated("4k3/8/8/b7/8/8/1P6/4K3 w - - 0 1", EVASIONS);
    EXPECT_TRUE(contains(twoSteps, "b2-b4"));
    EXPECT_FALSE(contains(twoSteps, "b2-b3"));
}

// The evasion generator and the full generator agree on the legal moves of
// every position in check met in the perft positions' trees.
TEST(MoveGeneration, EvasionsMatchFullListWhenLegal) {
    int positionsInCheck = 0;
    std::vector<ChessMoveSort> buffers(8 * MAX_LIST_MOVES);
    auto node = newNode();
    for (const auto& c : loadPerftFile("perft.epd")) {
        ASSERT_TRUE(setupFromFen(*node, c.fen.c_str()));
        // Walk two plies and test every position in check met there.
        std::function<void(int)> walk = [&](int depth) {
            if (node->inCheck()) {
                positionsInCheck++;
                ChessMoveSort evasions[MAX_LIST_MOVES], all[MAX_LIST_MOVES];
                const unsigned ne = node->generateKingEvasion(evasions);
                unsigned na = node->generateMovesC(all);
                na += node->generateMovesNC(all + na);
                auto legalSet = [&](ChessMoveSort* list, unsigned n) {
                    std::vector<u32> out;
                    for (unsigned i = 0; i < n; i++) {
                        if (isLegalMove(*node, list[i].move)) out.push_back(list[i].move.moveInt);
                    }
                    std::sort(out.begin(), out.end());
                    return out;
                };
                ASSERT_EQ(legalSet(evasions, ne), legalSet(all, na)) << c.fen;
            }
            if (depth == 0) return;
            ChessMoveSort list[MAX_LIST_MOVES];
            const unsigned n = node->generateMoves(list, node->inCheck());
            for (unsigned i = 0; i < n; i++) {
                node->makeMove(list[i].move);
                if (!moverKingAttacked(*node)) walk(depth - 1);
                node->unMakeMove(list[i].move);
            }
        };
        walk(3);
    }
    EXPECT_GT(positionsInCheck, 1000);
}
