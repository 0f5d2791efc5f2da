// Upcoming repetitions: a move of the side to move back to a position of the
// line, by the line's length, the piece's colour and what stands in its way.
#include <gtest/gtest.h>

#include <sstream>

#include "search/SearchHelpers.h"
#include "tests/search/SearchTestSupport.h"

TEST(UpcomingRepetition, ByLineBlockerAndColour) {
    struct Case {
        const char* fen;
        const char* moves;
        int ply;  // of the position reached, from the root
        bool upcoming;
    };
    const Case cases[] = {
        // Black's knight can go back to g8: the start position, three plies back.
        {nullptr, "g1f3 g8f6 f3g1", 4, true},
        {nullptr, "g1f3 g8f6 f3g1", 3, false},  // that position came before the root
        // The rook's way back from a3 to a1 is blocked by its own pawn, not without it.
        {"4k3/8/8/8/8/8/P7/R3K3 b - - 0 1", "e8d8 a1c1 d8d7 c1c3 d7e7 c3a3 e7e8", 8, false},
        {"4k3/8/8/8/8/8/8/R3K3 b - - 0 1", "e8d8 a1c1 d8d7 c1c3 d7e7 c3a3 e7e8", 8, true},
        // Black's knight could go back to b8, but it is white's move.
        {nullptr, "e2e4 b8c6 g1f3 c6b4 f3g1 b4a6", 6, false},
        // A pawn move in between: nothing before it can come back.
        {nullptr, "g1f3 g8f6 e2e3 f6g8", 4, false},
    };
    for (const Case& c : cases) {
        auto b = makeBoard(c.fen);
        std::istringstream moves(c.moves);
        std::string text;
        while (moves >> text) b->node.makeMove(findMove(*b, text.c_str()));
        EXPECT_EQ(upcomingRepetition(b->node, c.ply), c.upcoming) << (c.fen ? c.fen : "start") << " " << c.moves;
    }
}
