// givesCheck against the move made: every legal move along random games
// from the perft positions (Chess960 ones included), and a table of the rare
// kinds of check that random games seldom reach.
#include <gtest/gtest.h>


#include "board/MoveCoordinates.h"
#include "tests/board/BoardTestSupport.h"

namespace {

// The node's own verdict after making the move.
bool checksWhenMade(ChessBoardNode& node, ChessMove m) {
    node.makeMove(m);
    const bool check = node.inCheck();
    node.unMakeMove(m);
    return check;
}

}  // namespace

TEST(GivesCheck, AgreesWithTheMadeMoveAlongRandomGames) {
    int moves = 0, checks = 0;
    forEachMoveOfRandomGames({"perft.epd", "perft-random.epd", "perft960.epd"}, 80, 20270104,
                             [&](ChessBoardNode& node, ChessMove m, const std::string& fen, int ply) {
                                 const bool made = checksWhenMade(node, m);
                                 moves++;
                                 checks += made;
                                 if (node.givesCheck(m) != made) {
                                     char text[8];
                                     moveToCoordinate(m, text);
                                     FAIL() << fen << " ply " << ply << " move " << text << " checks " << made;
                                 }
                             });
    EXPECT_GT(moves, 100000);
    EXPECT_GT(checks, 2000);
}

TEST(GivesCheck, RareKindsOfCheck) {
    struct Case {
        const char* fen;
        const char* move;
        bool check;
    };
    const Case cases[] = {
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},         // the castled rook checks
        {"6k1/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", false},        // ... but not this king
        {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", true},         // long castling, rook to d1
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", false},
        {"8/8/8/K2pP2r/8/8/8/7k w - d6 0 1", "e5d6", false},      // en passant
        {"8/8/8/k2pP2R/8/8/8/7K w - d6 0 1", "e5d6", true},       // en passant opens the rank
        {"8/8/3k4/3pP3/8/8/8/6KB w - d6 0 1", "e5d6", false},     // ... a pawn does not check sideways
        {"7k/8/8/3pP3/8/8/8/B5K1 w - d6 0 1", "e5d6", true},      // the pawn leaves the diagonal
        {"8/8/2k5/3pP3/8/8/8/B5K1 w - d6 0 1", "e5d6", false},    // ... the captured one lands nowhere
        {"8/2k5/8/3pP3/8/8/8/6K1 w - d6 0 1", "e5d6", true},      // the capturing pawn itself checks
        {"4k3/8/8/3pP3/8/8/8/4R1K1 w - d6 0 1", "e5d6", true},    // the file opens behind the pawn
        {"3k4/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", true},       // promotion checks along the rank
        {"3k4/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", false},
        {"5k2/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", false},
        {"8/4P1k1/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", true},       // the knight promotion checks
        {"2k5/8/8/8/8/8/2K5/2R5 w - - 0 1", "c2c3", false},       // the king stays on the file
        {"2k5/8/8/8/8/8/2K5/2R5 w - - 0 1", "c2d3", true},        // the king's step uncovers the rook
        {"4k3/8/8/8/8/8/4N3/4R1K1 w - - 0 1", "e2c3", true},      // a knight's discovered check
        {"4k3/8/8/8/8/8/8/4RNK1 w - - 0 1", "f1e3", false},
    };
    for (const Case& c : cases) {
        auto node = nodeFromFen(c.fen);
        ASSERT_NE(node, nullptr) << c.fen;
        ChessMove m;
        ChessMoveSort list[MAX_LIST_MOVES];
        const unsigned n = node->generateMoves(list, node->inCheck());
        for (unsigned i = 0; i < n; i++) {
            char text[8];
            moveToCoordinate(list[i].move, text);
            if (std::string(text) == c.move) m = list[i].move;
        }
        ASSERT_FALSE(m.isEmpty()) << c.fen << " " << c.move;
        EXPECT_EQ(checksWhenMade(*node, m), c.check) << c.fen << " " << c.move << ": the table itself";
        EXPECT_EQ(node->givesCheck(m), c.check) << c.fen << " " << c.move;
    }
}
