// A real xboard drives the engine against fairymax, headless; the script
// checks every game of the PGN file xboard writes.
#include <gtest/gtest.h>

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
