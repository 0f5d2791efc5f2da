// The EPD suites run as the programs, from the command line.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "eval/EvalWeights.h"
#include "support/ToolRun.h"

namespace {

// Uses a directory of its own, apart from the perft programs' one, so the two sets of runs do not
// write the same configuration file.
ToolRun runProgram(const std::string& program, const std::vector<std::string>& args, int timeoutMs = 120000) {
    return runTool("suites-e2e", program, args, timeoutMs);
}

const std::string DATA = VARDEK_TEST_DATA;
const std::string MISSING = DATA + "/suites/no-such-file.epd";

}  // namespace

TEST(TestSuitesE2E, EvalSuiteOutputIsTheSameInBothBuilds) {
    for (const char* file : {"/perft.epd", "/perft-random.epd"}) {
        ToolRun generic = runProgram(VARDEK_BIN, {"-evalsuite", DATA + file});
        ToolRun popcount = runProgram(VARDEK_POPCOUNT_BIN, {"-evalsuite", DATA + file});
        EXPECT_EQ(generic.status, 0);
        EXPECT_EQ(popcount.status, 0);
        // Two empty outputs would compare equal below, so each build must first be shown to have
        // printed something.
        EXPECT_FALSE(generic.out.empty());
        EXPECT_EQ(generic.out, popcount.out) << file;
        // The word belongs to the report of a position whose value changes when the colours are
        // swapped.
        EXPECT_EQ(generic.out.find("mirror"), std::string::npos) << generic.out;
    }
    // The start position's value is the side to move's tempo.
    ToolRun r = runProgram(VARDEK_BIN, {"-evalsuite", DATA + "/perft.epd"});
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // first line. The expected value is read from the weight table, so a changed tempo weight
    // needs no new number here.
    EXPECT_EQ(r.out.rfind("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ;D1 20 ;D2 400 ;D3 8902 ;D4 197281 "
                          ";D5 4865609 ;D6 119060324  ; eval " +
                              std::to_string(defaultEvalWeights[W_TEMPO][MG]) + "\n",
                          0),
              0u)
        << r.out;
}

TEST(TestSuitesE2E, FenCheckAndExchangeSuiteOutput) {
    std::string fens = DATA + "/suites/fencheck.epd";
    ToolRun r = runProgram(VARDEK_BIN, {"-checkfensuite", fens});
    EXPECT_EQ(r.status, 1) << "invalid lines fail the check";
    // The first refused line stops after the castling field, the second has a pawn on h1 although
    // castling with that rook is claimed, and the third has no board at all. The other three lines
    // make up the score.
    EXPECT_EQ(r.out, "Check FEN suite : '" + fens + "'\n" +
                         "Invalid FEN String : 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq '\n"
                         "Invalid FEN String : 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNP w KQkq - 0 1 '\n"
                         "Invalid FEN String : 'not a position '\n"
                         "Checked 3 / 6 valid FEN string\n");

    r = runProgram(VARDEK_BIN, {"-testsee", DATA + "/suites/bestmove.epd"});
    EXPECT_EQ(r.status, 0);
    // regex_match has to cover the whole output, so anything printed besides the time line fails.
    // The hours must be 00.
    EXPECT_TRUE(std::regex_match(r.out, std::regex("Time = 00:\\d\\d:\\d\\d\\d\n"))) << r.out;
}

TEST(TestSuitesE2E, MissingFilesPrintNothingAndFail) {
    for (const char* tool : {"-testsuite", "-evalsuite", "-testsee", "-checkfensuite"}) {
        ToolRun r = runProgram(VARDEK_BIN, {tool, MISSING}, 20000);
        // The exit status is the reverse of the suite functions' answer: they return 0 for a file
        // they cannot read, the program 1.
        EXPECT_EQ(r.status, 1) << tool;
        EXPECT_EQ(r.out, "") << tool;
    }
    // A wrong argument count is no tool: the engine starts.
    ToolRun r = runProgram(VARDEK_BIN, {"-evalsuite", MISSING, "extra"}, 20000);
    EXPECT_EQ(r.out.rfind("Vardek 1.6.1 (64 bits) by Jaltemir\n", 0), 0u) << r.out;
}

TEST(TestSuitesE2E, BestMoveSuiteWithOneSecondAPosition) {
    std::string file = testing::TempDir() + "suites-e2e-mate.epd";
    // A single record whose best move is the queen's capture-free step from g3 to g6. Its id is
    // written in quotes, but the header expected below shows it without them.
    std::ofstream(file) << "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - bm Qg6; id \"WAC.001\";\n";
    // The last argument is the time for a position, in seconds.
    ToolRun r = runProgram(VARDEK_BIN, {"-testsuite", file, "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Vardek version 1.6.1\n\nTest suite : " + file + "\n\n" + std::string(79, '-') + "\n" +
                              "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - -  bm Qg6; id WAC.001;\n\n",
                          0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("\nresult => 'Qg6' : ok\n"), std::string::npos) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\nTime : 00:\\d\\d:\\d\\d\\d\n\nTotal nodes = +\\d+, Speed \\d+\n")))
        << r.out;
    // With nothing failed, the heading of the bad results still stands, followed by an empty list.
    EXPECT_NE(r.out.find("\nScore = 1 / 1\n\nBad results : \n\n"), std::string::npos) << r.out;
    // The move is reported in the "result" line only, not in the form an engine uses to answer a
    // chess program.
    EXPECT_EQ(r.out.find("\nbestmove"), std::string::npos);
}
