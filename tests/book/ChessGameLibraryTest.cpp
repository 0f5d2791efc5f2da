/*
 * Checks how ChessGameLibrary reads PGN text and what it writes back, going through real files
 * both ways. The scanning tests pass their text to loadMoves, which stores it in a scratch file,
 * loads it and flattens each game into strings that compare in one step. The tag tests look at the
 * library itself after the load, and the save tests compare bytes or load the output again.
 */
#include <gtest/gtest.h>

#include "book/BookTestFiles.h"
#include "book/ChessGameLibrary.h"

namespace {

struct ScanCase {
    const char* name;
    std::string pgn;
    // Per game: its moves as "text" or "text$glyph".
    std::vector<std::vector<std::string>> games;
};

// The caller owns the library, so it can still inspect tags and move structs after the call. A
// failed load is reported but does not stop the test; the returned list then shows what was read
// anyway.
std::vector<std::vector<std::string>> loadMoves(const std::string& pgn, ChessGameLibrary& library) {
    ScratchFile file("scan.pgn");
    file.write(pgn);
    EXPECT_EQ(library.load(file.path()), 1);
    std::vector<std::vector<std::string>> games;
    for (const ChessGame& g : library.games) {
        games.emplace_back();
        for (const ChessGameMove& m : g.moves) {
            std::string text = m.text;
            // An annotation of 0 means that the move has no glyph, so "e4" stays bare while glyph
            // 1 gives "e4$1".
            if (m.annotation) text.append("$").append(std::to_string(m.annotation));
            games.back().push_back(text);
        }
    }
    return games;
}

}  // namespace

// A game is kept once its result has been read and something follows it. Moves that run into the
// end of the file are dropped, and so is "1. e4 *" without a line feed, which leaves the list
// empty.
TEST(PgnScanning, ReadsMovesByTheScanningRules) {
    // A glyph after White's move breaks the pairing: Black's reply is then read after "1...", but
    // the bare Nc6 after "Nf3 $14" is skipped. A brace inside a variation opens no comment, so the
    // next ")" still closes the variation. Overlong move text keeps its first 11 characters, as
    // "Nf3abcdefgh" shows.
    const ScanCase cases[] = {
        {"numbers glued to moves", "1.e4 e5 2.Nf3 *\n", {{"e4", "e5", "Nf3"}}},
        {"numbers and blanks", "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n", {{"e4", "e5", "Nf3", "Nc6", "Bb5", "a6"}}},
        {"glyph then 1...", "1. e4 $1 1... e5 2. Nf3 $14 Nc6 *\n", {{"e4$1", "e5", "Nf3$14"}}},
        {"glyph after black", "1. e4 e5 $2 2. Nf3 *\n", {{"e4", "e5$2", "Nf3"}}},
        {"variation", "1. e4 (1. d4 d5 2. c4) e5 2. Nf3 *\n", {{"e4", "e5", "Nf3"}}},
        {"nested variations", "1. e4 (1. d4 (1. c4 c5) d5) e5 *\n", {{"e4", "e5"}}},
        {"comment", "1. e4 {best by test} e5 *\n", {{"e4", "e5"}}},
        {"nested comment", "1. e4 {a {b} c} e5 *\n", {{"e4", "e5"}}},
        {"brace inside a variation", "1. e4 (1. d4 { d5) e5 2. Nf3 *\n", {{"e4", "e5", "Nf3"}}},
        {"parenthesis inside a comment", "1. e4 { a ( b } e5 *\n", {{"e4", "e5"}}},
        {"comment before the moves", "{ intro\n(spanning) lines }\n[Event \"x\"]\n1. d4 *\n", {{"d4"}}},
        {"results end games", "1. e4 e5 1-0\n1. d4 0-1\n1. c4 c5 1/2-1/2\n1. f4 *\n",
         {{"e4", "e5"}, {"d4"}, {"c4", "c5"}, {"f4"}}},
        {"game cut off at end of file", "1. e4 e5 1/2-1/2\n\n1. d4 d5 2. c4", {{"e4", "e5"}}},
        {"result without a final line feed", "1. e4 *", {}},
        {"carriage returns", "[Event \"x\"]\r\n\r\n1. e4 e5\r\n2. Nf3 *\r\n", {{"e4", "e5", "Nf3"}}},
        {"castling and checks kept as written", "1. e4 e5 2. O-O+ O-O-O# *\n", {{"e4", "e5", "O-O+", "O-O-O#"}}},
        {"long move text is cut", "1. Nf3abcdefghijklmnop e5 *\n", {{"Nf3abcdefgh", "e5"}}},
        {"tokens out of place are ignored", "1. e4 e5 junk 2. Nf3 *\n", {{"e4", "e5", "Nf3"}}},
    };
    for (const ScanCase& c : cases) {
        ChessGameLibrary library;
        EXPECT_EQ(loadMoves(c.pgn, library), c.games) << c.name;
    }
}

TEST(PgnScanning, ReadsTheKnownTags) {
    ChessGameLibrary library;
    loadMoves(
        "[Event \"Open (A)\"]\n[Site \"Paris\"]\n[Date \"2001.02.03\"]\n[Round \"4\"]\n[White \"Smith, J\"]\n"
        "[Black \"Doe\"]\n[Result \"1-0\"]\n[WhiteELO \"2400\"]\n[BlackELO \"2350\"]\n[Source \"db\"]\n"
        "[Annotator \"me\"]\n[ECO \"C20\"]\n[Opening \"King's pawn\"]\n\n1. e4 1-0\n\n[Event \"Second\"]\n"
        "[Site  \"two blanks\"]\n1. d4 *\n",
        library);
    ASSERT_EQ(library.games.size(), 2u);
    const ChessGame& g = library.games[0];
    // The parentheses belong to the value and must not be taken for a variation.
    EXPECT_EQ(g.event, "Open (A)");
    EXPECT_EQ(g.site, "Paris");
    EXPECT_EQ(g.date, "2001.02.03");
    EXPECT_EQ(g.round, "4");
    EXPECT_EQ(g.white, "Smith, J");
    EXPECT_EQ(g.black, "Doe");
    EXPECT_EQ(g.result, "1-0");
    EXPECT_EQ(g.whiteElo, 2400);
    EXPECT_EQ(g.blackElo, 2350);
    EXPECT_EQ(g.source, "db");
    EXPECT_EQ(g.annotator, "me");
    EXPECT_EQ(library.games[1].event, "Second");
    EXPECT_EQ(library.games[1].site, "");  // a second blank empties the name: the tag is ignored
    // The second game has no rating tag; 0 shows that the 2400 of the first game did not carry
    // over.
    EXPECT_EQ(library.games[1].whiteElo, 0);
}

// Three overruns in one text: a tag value of 10000 characters, a tag name of the same length, and
// 3000 blanks between two moves. Reading must pick up again after each of them, so the three moves
// still have to arrive.
TEST(PgnScanning, OverlongTagValuesAndLinesAreCut) {
    ChessGameLibrary library;
    const std::string huge(10000, 'v');
    std::string pgn = "[Event \"";
    pgn.append(huge).append("\"]\n[").append(huge).append(" \"x\"]\n1. e4 ");
    pgn.append(3000, ' ').append("e5 2. Nf3 *\n");
    loadMoves(pgn, library);
    ASSERT_EQ(library.games.size(), 1u);
    EXPECT_LT(library.games[0].event.size(), huge.size());
    // The exact limit is left open; the kept part must be an unbroken prefix of the value.
    EXPECT_EQ(library.games[0].event, huge.substr(0, library.games[0].event.size()));
    ASSERT_EQ(library.games[0].moves.size(), 3u);
    EXPECT_STREQ(library.games[0].moves[2].text, "Nf3");
}

TEST(PgnScanning, MissingFileFailsAndAddsNothing) {
    ChessGameLibrary library;
    EXPECT_EQ(library.load("/nonexistent/dir/games.pgn"), 0);
    EXPECT_TRUE(library.games.empty());
}

TEST(GameLibrarySave, WritesTagHeadersOnly) {
    ChessGameLibrary library;
    library.games.resize(2);
    ChessGame& a = library.games[0];
    a.event = "E";
    a.white = "W";
    a.black = "B";
    a.result = "1-0";
    a.whiteElo = 2100;
    a.blackElo = 2200;
    // Gives the game moves, so their absence from the output proves that save leaves them out.
    a.moves.resize(3);
    library.games[1].site = "S";
    ScratchFile file("save.pgn");
    ASSERT_EQ(library.save(file.path()), 1);
    // Text tags are written even when empty, but a rating of 0 has no line: the second game shows
    // neither ELO tag. BlackELO comes before WhiteELO.
    EXPECT_EQ(file.read(),
              "[Event \"E\"]\n[Site \"\"]\n[Date \"\"]\n[Round \"\"]\n[White \"W\"]\n[Black \"B\"]\n[Result \"1-0\"]\n"
              "[BlackELO \"2200\"]\n[WhiteELO \"2100\"]\n[Source \"\"]\n[Annotator \"\"]\n"
              "[Event \"\"]\n[Site \"S\"]\n[Date \"\"]\n[Round \"\"]\n[White \"\"]\n[Black \"\"]\n[Result \"\"]\n"
              "[Source \"\"]\n[Annotator \"\"]\n");
    EXPECT_EQ(library.save("/nonexistent/dir/out.pgn"), 0);
}

TEST(GameLibrarySave, SavedHeadersReadBack) {
    ChessGameLibrary library;
    library.games.resize(1);
    library.games[0].event = "Round trip";
    library.games[0].whiteElo = 1999;
    ScratchFile file("trip.pgn");
    ASSERT_EQ(library.save(file.path()), 1);
    // Headers alone hold no result, so a result is appended to close the game.
    file.write(file.read() + "1. e4 *\n");
    // A second library makes sure that the values come from the file and not from the object that
    // was saved.
    ChessGameLibrary back;
    ASSERT_EQ(back.load(file.path()), 1);
    ASSERT_EQ(back.games.size(), 1u);
    EXPECT_EQ(back.games[0].event, "Round trip");
    EXPECT_EQ(back.games[0].whiteElo, 1999);
}
