// The table of reversible moves against the moves themselves: every quiet
// move of a piece along random games is found by its key change, with its
// squares and the squares it crosses.
#include <gtest/gtest.h>


#include "board/BitBoards.h"
#include "board/ReversibleMoves.h"
#include "tests/board/BoardTestSupport.h"

namespace {

// Walked square by square: what a slider crosses from a to b.
u64 squaresBetween(int type, int a, int b) {
    if (type == KNIGHT || type == KING) return 0;
    const int df = (b & 7) - (a & 7), dr = (b >> 3) - (a >> 3);
    const int step = (df > 0) - (df < 0) + 8 * ((dr > 0) - (dr < 0));
    u64 squares = 0;
    for (int s = a + step; s != b; s += step) squares |= 1ULL << s;
    return squares;
}

}  // namespace

TEST(ReversibleMoves, EveryPairOfSquaresOnce) {
    auto node = newNode();  // fills the start-up tables
    EXPECT_EQ(reversibleMovesStored(), REVERSIBLE_MOVE_COUNT);
}

TEST(ReversibleMoves, FoundByTheKeyChangeOfEveryQuietPieceMove) {
    int found = 0;
    forEachMoveOfRandomGames({"perft.epd", "perft-random.epd"}, 60, 20270104,
                             [&](ChessBoardNode& node, ChessMove m, const std::string& fen, int ply) {
        const bool reversible = m.piece() != PAWN && m.capture() == 0 && !m.castleFlag();
        const u64 before = node.hashKey, occupied = node.bbOccupied;
        const u8 castle = node.castle, enPassant = node.enPassant;
        node.makeMove(m);
        const u64 change = before ^ node.hashKey;
        // Rights lost or an en-passant file gone change the key more.
        const bool onlyThePiece = node.castle == castle && enPassant == 0;
        node.unMakeMove(m);
        const ReversibleMove* r = findReversibleMove(change);
        if (!reversible || !onlyThePiece) {
            EXPECT_EQ(r, nullptr) << fen << " ply " << ply;
            return;
        }
        ASSERT_NE(r, nullptr) << fen << " ply " << ply << " from " << m.from() << " to " << m.to();
        found++;
        EXPECT_EQ(r->type, m.piece());
        EXPECT_EQ(r->color, node.side);
        EXPECT_EQ(std::min(r->from, r->to), std::min(m.from(), m.to()));
        EXPECT_EQ(std::max(r->from, r->to), std::max(m.from(), m.to()));
        EXPECT_EQ(r->between & occupied, 0u) << "a legal move crosses empty squares";
        EXPECT_EQ(r->between, squaresBetween(m.piece(), int(m.from()), int(m.to())));
    });
    EXPECT_GT(found, 10000);
}
