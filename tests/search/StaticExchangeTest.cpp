/*
 * Checks the static exchange evaluation, the net material a move yields once the captures on its
 * target square are played out. A table pins the exact score of single moves, each on a fresh
 * board, and a second test scores every generated move of one busy position to show that the node
 * comes out unchanged.
 */
#include "tests/search/SearchTestSupport.h"

namespace {

struct SeeCase {
    const char* name;
    const char* fen;
    const char* move;
    // Net material of the exchange; negative when the move loses material.
    int expected;
};

// The scores add up from piece values: a8 promotion taking a rook gives 500 + 975 - 100 = 1375,
// and losing the new queen to the second rook leaves 1375 - 975 = 400.
const SeeCase kSeeCases[] = {
    {"pawn takes undefended knight", "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 325},
    {"queen takes pawn defended by pawn", "4k3/8/2p5/3p4/8/8/3Q4/4K3 w - - 0 1", "d2d5", -875},
    {"rook trade won by the rook behind", "3rk3/8/8/3r4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 500},
    {"queen promotion on a free square", "k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", 875},
    {"promotion that captures counts the victim", "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q", 1375},
    {"promotion capture taken back", "rr2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q", 400},
    {"king takes a defended pawn", "4k3/8/8/8/8/2b5/3p4/3K4 w - - 0 1", "d1d2", -4900},
    {"king may not recapture a defended square", "4k3/3p4/8/4N3/8/8/8/3RK3 w - - 0 1", "d1d7", 100},
    {"king recaptures an undefended square", "4k3/3p4/8/8/8/8/8/3RK3 w - - 0 1", "d1d7", -400},
    {"black to move, bishop takes knight defended by pawn", "4k3/8/8/3b4/8/5N2/6P1/4K3 b - - 0 1", "d5f3", 0},
    {"en passant: rook behind the captured pawn is not an attacker", "4k3/5n2/8/3pP3/8/8/8/3RK3 w - d6 0 1", "e5d6",
     0},
    {"en passant: rook found after the defender leaves its file", "3rk3/8/8/3pP3/8/8/8/3RK3 w - d6 0 1", "e5d6",
     100},
    {"queen behind the bishop joins the exchange", "4k3/1p6/2n5/8/4B3/5Q2/8/4K3 w - - 0 1", "e4c6", 100},
};

}  // namespace

TEST(StaticExchange, TableOfCases) {
    for (const SeeCase& c : kSeeCases) {
        auto b = makeBoard(c.fen);
        ChessMove m = findMove(*b, c.move);
        EXPECT_EQ(b->search.staticExchangeEvaluation(m), c.expected) << c.name;
    }
}

TEST(StaticExchange, LeavesThePositionAlone) {
    auto b = makeBoard("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    // Copied before move generation, so the final comparison covers generateMovesC as well as the
    // evaluation.
    ChessBoardNode before = b->node;
    ChessMoveSort list[256];
    unsigned count = b->node.generateMovesC(list);
    // With an empty list the loop would evaluate nothing and the test would pass without checking
    // anything.
    ASSERT_GT(count, 0u);
    for (unsigned i = 0; i < count; i++) b->search.staticExchangeEvaluation(list[i].move);
    // Comparing raw bytes covers the whole node, not just the piece placement.
    EXPECT_EQ(0, std::memcmp(&before, &b->node, sizeof(ChessBoardNode)));
}
