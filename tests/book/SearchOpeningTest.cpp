/*
 * Checks how ChessGameLibrary turns PGN text into a list of opening lines with their game counts
 * and results. Each list test passes a PGN string and a depth to one helper, which writes the text
 * to a scratch file, runs searchOpening on it and copies the list into plain records. Those
 * records are compared as whole vectors, so the order of the lines counts as much as their
 * numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "book/BookTestFiles.h"
#include "book/ChessGameLibrary.h"

namespace {

struct Beginning {
    std::string moves;  // blank-separated
    int games, whiteWins, blackWins, draws;
    bool operator==(const Beginning&) const = default;
};

// Lets a failed comparison print the records readably instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Beginning& b) {
    return os << "{" << b.moves << " g" << b.games << " w" << b.whiteWins << " b" << b.blackWins << " d" << b.draws
              << "}";
}

// Uses EXPECT and not ASSERT for the return code, because ASSERT returns without a value and so
// cannot stand in a function that returns a vector.
std::vector<Beginning> beginnings(const std::string& pgn, int depth) {
    ScratchFile file("open.pgn");
    file.write(pgn);
    ChessGameLibrary library;
    ChessGameOpeningList list;
    EXPECT_EQ(library.searchOpening(file.path(), depth, list), 1);
    std::vector<Beginning> out;
    for (const ChessGameOpening& o : list) {
        std::string moves;
        for (u32 i = 0; i < o.count; i++) {
            if (i) moves += ' ';
            moves += o.moves[i];
        }
        out.push_back({moves, o.games, o.whiteWins, o.blackWins, o.draws});
    }
    return out;
}

}  // namespace

TEST(SearchOpening, CountsBeginningsInOrderOfFirstAppearance) {
    // Every prefix up to the depth is a line of its own: "e4" collects both games, one win and one
    // draw (2, 1, 0, 1), while the two replies get one game each.
    EXPECT_EQ(beginnings("[Result \"1-0\"]\n1. e4 e5 1-0\n[Result \"1/2-1/2\"]\n1. e4 c5 1/2-1/2\n", 2),
              (std::vector<Beginning>{{"e4", 2, 1, 0, 1}, {"e4 e5", 1, 1, 0, 0}, {"e4 c5", 1, 0, 0, 1}}));
    EXPECT_EQ(beginnings("[Result \"1-0\"]\n1. e4 e5 1-0\n[Result \"1/2-1/2\"]\n1. e4 e5 1/2-1/2\n"
                         "[Result \"0-1\"]\n1. d4 d5 0-1\n",
                         2),
              (std::vector<Beginning>{{"e4", 2, 1, 0, 1}, {"e4 e5", 2, 1, 0, 1}, {"d4", 1, 0, 1, 0},
                                      {"d4 d5", 1, 0, 1, 0}}));
}

TEST(SearchOpening, ShortGamesAddNothingAndDoNotMixWithTheNext) {
    // With depth 2 the one-move game adds not even its "e4", and its 1-0 must not leak into the
    // counts of the d4 game.
    EXPECT_EQ(beginnings("[Result \"1-0\"]\n1. e4 1-0\n[Result \"0-1\"]\n1. d4 d5 0-1\n", 2),
              (std::vector<Beginning>{{"d4", 1, 0, 1, 0}, {"d4 d5", 1, 0, 1, 0}}));
}

TEST(SearchOpening, VariationsAndCommentsAreNotHalfMoves) {
    // A result of "*" counts the game but neither a win nor a draw, hence 1, 0, 0, 0.
    EXPECT_EQ(beginnings("[Event \"x\"]\n1. e4 {main} (1. d4 d5) e5 (1... c5 {sic}) 2. Nf3 *\n", 3),
              (std::vector<Beginning>{{"e4", 1, 0, 0, 0}, {"e4 e5", 1, 0, 0, 0}, {"e4 e5 Nf3", 1, 0, 0, 0}}));
}

TEST(SearchOpening, TheRestOfAGameIsSkippedUpToATagLine) {
    // After the second half-move the rest of the game is skipped, and so is a
    // following game that does not start with a tag line.
    EXPECT_EQ(beginnings("[Event \"a\"]\n1. e4 e5 2. Nf3 Nc6 *\n1. c4 c5 *\n[Event \"b\"]\n1. d4 d5 *\n", 2),
              (std::vector<Beginning>{{"e4", 1, 0, 0, 0}, {"e4 e5", 1, 0, 0, 0}, {"d4", 1, 0, 0, 0},
                                      {"d4 d5", 1, 0, 0, 0}}));
    // Moves further on the same line are skipped as well.
    EXPECT_EQ(beginnings("1. e4 e5 2. Nf3 *\n[Event \"b\"]\n1. e4 d5 *\n", 1),
              (std::vector<Beginning>{{"e4", 2, 0, 0, 0}}));
}

TEST(SearchOpening, DepthAndTextsAreCutToTheirFields) {
    std::string game = "[Event \"long\"]\n";
    // Gives 50 half-moves, of which 32 are kept although the depth asks for 100: one line for each
    // length from 1 to 32, the last with 31 blanks. The repeated knight moves could not be played
    // on a board, so the texts are taken as written.
    for (int m = 1; m <= 25; m++) game += std::to_string(m) + ". Nf3 Nf6 ";
    game += "*\n";
    std::vector<Beginning> list = beginnings(game, 100);
    ASSERT_EQ(list.size(), 32u);
    EXPECT_EQ(std::count(list.back().moves.begin(), list.back().moves.end(), ' '), 31);

    list = beginnings("1. Nf3abcdefghijklmnopq *\n", 1);
    ASSERT_EQ(list.size(), 1u);
    // Fifteen characters of the move text remain.
    EXPECT_EQ(list[0].moves, "Nf3abcdefghijkl");

    // A depth of zero or less is no error: the helper still expects a return of 1, only the list
    // stays empty.
    EXPECT_TRUE(beginnings("1. e4 e5 *\n", 0).empty());
    EXPECT_TRUE(beginnings("1. e4 e5 *\n", -3).empty());
}

TEST(SearchOpening, MissingFileFails) {
    ChessGameLibrary library;
    ChessGameOpeningList list;
    EXPECT_EQ(library.searchOpening("/nonexistent/dir/games.pgn", 4, list), 0);
}
