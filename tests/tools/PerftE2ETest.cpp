// The move-tree tools run as the programs, from the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ToolRun.h"

namespace {

// All runs of this file share the directory perft-e2e, where runTool writes the configuration
// afresh before it starts the program. A program that cannot be started comes back with status -1
// and no output, so the status check fails first.
ToolRun runProgram(const std::string& program, const std::vector<std::string>& args, int timeoutMs = 120000) {
    return runTool("perft-e2e", program, args, timeoutMs);
}

const std::string DATA = VARDEK_TEST_DATA;

}  // namespace

TEST(PerftE2E, PerftPrintsOneRowPerDepth) {
    // Both builds must print the same table, so one literal serves for both and the program's path
    // in the message tells which one differed.
    for (const char* program : {VARDEK_BIN, VARDEK_POPCOUNT_BIN}) {
        ToolRun r = runProgram(program, {"-perft", "4"});
        EXPECT_EQ(r.status, 0);
        // The comparison stops before "Time" because the figures after it change from run to run.
        // If "Time" were missing, find would give npos and substr the whole output, which would
        // still have to equal the table.
        EXPECT_EQ(r.out.substr(0, r.out.find("Time")),
                  "depth           nodes \n\n"
                  "  1.               20\n"
                  "  2.              400\n"
                  "  3.             8902\n"
                  "  4.           197281\n"
                  "\n")
            << program;
        EXPECT_NE(r.out.find("\nTime = 00:"), std::string::npos);
    }
}

TEST(PerftE2E, PerftdAndDivideWithAFen) {
    ToolRun r = runProgram(VARDEK_BIN, {"-perftd", "3"});
    EXPECT_EQ(r.status, 0);
    // The columns are nodes, captures, en passants, checks, mates, promotions and castles: 8902
    // leaves at depth 3, of which 34 are captures and 12 give check.
    EXPECT_NE(r.out.find(" 3.             8902               34                0               12                0"
                         "                0                0\n"),
              std::string::npos)
        << r.out;

    r = runProgram(VARDEK_BIN, {"-divide", "2", "-fen", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\n     total :              191\n"), std::string::npos) << r.out;
}

TEST(PerftE2E, BadFenIsRefused) {
    for (const char* flag : {"-perft", "-perftd", "-divide"}) {
        // The board field has two ranks instead of eight. The message must be the whole output,
        // with no table heading before it.
        ToolRun r = runProgram(VARDEK_BIN, {flag, "3", "-fen", "rnbqkbnr/pppppppp w"});
        EXPECT_EQ(r.status, 1) << flag;
        EXPECT_EQ(r.out, "Bad FEN string !\n") << flag;
    }
}

TEST(PerftE2E, IncompleteFenFormStartsTheEngine) {
    // The first element spells out its type because the loop deduces the list's type from it; bare
    // braces could not supply one. One case lacks the value after -fen, the other says -pos
    // instead.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-perft", "3", "-fen"}, {"-divide", "3", "-pos", "8/8/8/8/8/8/8/K1k5 w - - 0 1"}}) {
        ToolRun r = runProgram(VARDEK_BIN, args, 20000);
        EXPECT_EQ(r.out.rfind("Vardek 1.6.1 (64 bits) by Jaltemir\n", 0), 0u) << r.out;
        EXPECT_EQ(r.out.find("depth"), std::string::npos);
    }
}

TEST(PerftE2E, PerftSuitesAtDepthFour) {
    ToolRun r = runProgram(VARDEK_POPCOUNT_BIN, {"-perftsuite", DATA + "/perft.epd", "4"});
    EXPECT_EQ(r.status, 0);
    // The text is compared whole, so a single "Wrong" report before the score would fail the test
    // too.
    EXPECT_EQ(r.out, "score = 24 / 24\n");
    r = runProgram(VARDEK_POPCOUNT_BIN, {"-perftsuite", DATA + "/perft-random.epd", "4"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "score = 40 / 40\n");
    // Without a depth the suite runs at depth 1; a missing file prints nothing.
    r = runProgram(VARDEK_BIN, {"-perftsuite", DATA + "/perft.epd"});
    EXPECT_EQ(r.out, "score = 24 / 24\n");
    r = runProgram(VARDEK_BIN, {"-perftsuite", "/no/such/file.epd", "2"});
    EXPECT_EQ(r.status, 1) << "a file that cannot be read fails";
    EXPECT_EQ(r.out, "");
    // One wrong count among right ones fails the run.
    std::string wrong = testing::TempDir() + "perft-e2e-wrong.epd";
    // The lone king on e1 has five moves (d1, f1, d2, e2, f2), so "D1 6" is wrong while the first
    // line is right. The temporary stream closes the file at the end of the statement, before the
    // program reads it.
    std::ofstream(wrong) << "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ;D1 20 ;D2 400\n"
                         << "4k3/8/8/8/8/8/8/4K3 w - - 0 1 ;D1 6\n";
    r = runProgram(VARDEK_BIN, {"-perftsuite", wrong, "2"});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("score = 1 / 2\n"), std::string::npos) << r.out;
}

TEST(PerftSlow, PerftSuiteAtDepthFiveAndPerftSix) {
    ToolRun r = runProgram(VARDEK_POPCOUNT_BIN, {"-perftsuite", DATA + "/perft.epd", "5"}, 600000);
    EXPECT_EQ(r.out, "score = 24 / 24\n");
    r = runProgram(VARDEK_POPCOUNT_BIN, {"-perft", "6"}, 600000);
    EXPECT_NE(r.out.find("  6.        119060324\n"), std::string::npos) << r.out;
}

// Chess960 positions in X-FEN and Shredder-FEN: the suite is read, checked
// and counted by both builds.
TEST(PerftE2E, Chess960SuiteToDepthFour) {
    const std::string file = DATA + "/perft960.epd";
    // Deduction turns the literals into const char*, so both pairs have one type whatever the
    // length of the paths.
    for (const auto& [program, depth] : {std::pair{VARDEK_BIN, "4"}, std::pair{VARDEK_POPCOUNT_BIN, "3"}}) {
        ToolRun r = runProgram(program, {"-perftsuite", file, depth}, 600000);
        EXPECT_EQ(r.status, 0) << program;
        EXPECT_EQ(r.out, "score = 100 / 100\n") << program;
    }
    ToolRun r = runProgram(VARDEK_BIN, {"-checkfensuite", file});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Checked 100 / 100 valid FEN string\n"), std::string::npos) << r.out;
}

TEST(PerftSlow, Chess960SuiteAtDepthFive) {
    ToolRun r = runProgram(VARDEK_BIN, {"-perftsuite", DATA + "/perft960.epd", "5"}, 1200000);
    EXPECT_EQ(r.out, "score = 100 / 100\n");
}
