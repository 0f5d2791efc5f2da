// A real xboard drives the engine against fairymax, headless; the script
// checks every game of the PGN file xboard writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

TEST(XboardGuiE2E, PlaysFairymaxUnderXboard) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "time controls are for the optimised build";
#endif
    const std::string script = std::string(VARDEK_TEST_DATA) + "/../protocol/gui_xboard_match.sh";
    const std::string run = "bash '" + script + "' '" + VARDEK_BIN + "'";
    int status = std::system(run.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << run;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the match report above; " << run;
}

namespace {

// One game of xboard's PGN, with White, Black, the result and the comment
// that closes the move text.
std::string pgnGame(const char* white, const char* black, const char* result, const char* comment) {
    return std::string("[Event \"Computer Chess Game\"]\n[White \"") + white + "\"]\n[Black \"" + black +
           "\"]\n[Result \"" + result + "\"]\n\n1. e4 e5 2. Nf3 {" + comment + "} " + result + "\n\n";
}

}  // namespace

// The match check fails a game only for the engine under test's own bad
// ending: the opponent losing on time, crashing or moving illegally is a
// game Vardek won.
TEST(XboardGamesCheck, CountsOnlyTheTestedEnginesBadEndings) {
    const char* const V = "Vardek 1.6.1 (64 bits)";
    const char* const F = "Fairy-Max 5.0b";
    struct Case {
        std::string game;
        int status;
    } cases[] = {
        {pgnGame(V, F, "1-0", "White wins on time"), 0},
        {pgnGame(F, V, "0-1", "Black wins on time"), 0},
        {pgnGame(F, V, "0-1", "xboard adjudication: Fairy-Max exits unexpectedly"), 0},
        {pgnGame(V, F, "1-0", "White mates"), 0},
        {pgnGame(V, F, "1/2-1/2", "Draw by repetition"), 0},
        {pgnGame(V, F, "0-1", "Black wins on time"), 1},
        {pgnGame(F, V, "1-0", "White wins on time"), 1},
        {pgnGame(V, F, "0-1", "Vardek makes an illegal move"), 1},
        {pgnGame(V, F, "1/2-1/2", "Vardek exits unexpectedly"), 1},
        {pgnGame(V, F, "*", "unfinished"), 1},
    };
    const std::string script = std::string(VARDEK_TEST_DATA) + "/../protocol/xboard_games_check.sh";
    const std::string pgn = testing::TempDir() + "xboard_games_check.pgn";
    for (const Case& c : cases) {
        FILE* f = std::fopen(pgn.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(c.game.c_str(), f);
        std::fclose(f);
        const std::string run = "bash '" + script + "' '" + pgn + "' 1 >/dev/null";
        const int status = std::system(run.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status) << c.game;
    }
    std::remove(pgn.c_str());
}
