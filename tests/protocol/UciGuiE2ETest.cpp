// A real GUI: xboard drives the engine as a UCI engine through polyglot,
// headless, in a short match against fairymax.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/wait.h>

namespace {

bool haveProgram(const char* name) {
    std::string probe = std::string("PATH=/usr/games:$PATH command -v ") + name + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

TEST(UciGuiE2E, XboardThroughPolyglotPlaysAShortMatch) {
    for (const char* p : {"xboard", "polyglot", "fairymax", "xvfb-run"})
        if (!haveProgram(p)) GTEST_SKIP() << p << " is not installed (tests/run-all.sh installs it)";
    std::string script = std::string(VARDEK_TEST_DATA) + "/../protocol/gui_match.sh";
    std::string cmd = "bash '" + script + "' '" + VARDEK_BIN + "' 2 -fUCI -tc 0:05 -inc 0.1 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the match report above";
}

}  // namespace
