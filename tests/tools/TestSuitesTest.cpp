// The EPD suites run in-process on an engine with a small table.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/FenString.h"
#include "eval/EvalWeights.h"
#include "engine/EngineFixture.h"
#include "tools/SuiteReport.h"
#include "tools/TestSuites.h"

namespace {

const std::string DATA = VARDEK_TEST_DATA;
const std::string SUITES = DATA + "/suites/";

std::string writeSuite(const std::string& name, const std::string& text) {
    std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A console thinking line: depth/selective depth, bound, time, nodes, speed, score, moves.
const std::regex THINKING(R"(^[ 0-9]{2,3}/[0-9]+ *[-+ ] \d\d:\d\d:\d\d\d +\d+ +\d+ +([-+]\d+\.\d\d|[-+]M\d+) .*$)");

class SuiteTest : public EngineTest {
protected:
    SuiteReport report;
    void SetUp() override {
        EngineTest::SetUp();
        // The suites print their own thinking lines, as the command line runs them.
        engine->setEvents(&report);
    }
};

}  // namespace

TEST(EpdRecord, ReadsMovesIdAndWhereTheScanGoesOn) {
    struct Case {
        const char* line;
        const char* position;
        const char* moves;
        const char* id;
        bool avoid;
        const char* rest;  // the text where the scan goes on
    } cases[] = {
        {"8/8/8/8/8/8/8/K6k w - - bm Kb1; id \"one\"; c0 \"x\";\n", "8/8/8/8/8/8/8/K6k w - - ", "Kb1", "one",
         false, "; c0 \"x\";\n"},
        {"8/8/8/8/8/8/8/K6k w - - am Qxb7; id \"a\";", "8/8/8/8/8/8/8/K6k w - - ", "Qxb7", "a", true, ";"},
        // Several moves, zeros of castling turned into letters.
        {"k7/8/8/8/8/8/8/R3K2R w KQ - bm 0-0-0 0-0 Nf3; id \"c\";\n", "k7/8/8/8/8/8/8/R3K2R w KQ - ",
         "O-O-O O-O Nf3", "c", false, ";\n"},
        // The id is taken where a record written the usual way puts it.
        {"8/8/8/8/8/8/8/K6k w - - bm Kb1;id \"tight\";\n", "8/8/8/8/8/8/8/K6k w - - ", "Kb1", "ight", false, ";\n"},
        {"8/8/8/8/8/8/8/K6k w - - bm Kb1;  id \"wide\";\n", "8/8/8/8/8/8/8/K6k w - - ", "Kb1", "", false,
         "wide\";\n"},
        // No ';': the moves end with the line, and so does the scan.
        {"8/8/8/8/8/8/8/K6k w - - bm Kb1 Ka2\r\n", "8/8/8/8/8/8/8/K6k w - - ", "Kb1 Ka2", "", false, ""},
        // Id without its closing quote.
        {"8/8/8/8/8/8/8/K6k w - - bm Kb1; id \"open", "8/8/8/8/8/8/8/K6k w - - ", "Kb1", "open", false, ""},
        // The opcode at the very end.
        {"xbm", "x", "", "", false, ""},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        int at = int(line.find("m ") != std::string::npos ? line.find("m ") - 1 : line.size() - 2);
        EpdRecord r;
        readEpdRecord(line.c_str(), int(line.size()), at, r);
        EXPECT_STREQ(r.position, c.position) << c.line;
        EXPECT_STREQ(r.moves, c.moves) << c.line;
        EXPECT_STREQ(r.id, c.id) << c.line;
        EXPECT_EQ(r.avoid, c.avoid) << c.line;
        ASSERT_LE(r.next, int(line.size())) << c.line;
        EXPECT_EQ(line.substr(size_t(r.next)), c.rest) << c.line;
    }
}

TEST_F(SuiteTest, EvalSuitePrintsEachReadablePositionWithItsValue) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(runEvalTestSuite(*engine, SUITES + "fencheck.epd"), 1);
    // The line end (CR LF here) becomes blanks; refused and empty lines are skipped.
    // The start position's value is the side to move's tempo.
    const std::string value = std::to_string(defaultEvalWeights[W_TEMPO][MG]);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1   ; eval " + value + "\n" +
                  "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 bm e4; id \"with a record\";  ; eval " +
                  value + "\n");

    testing::internal::CaptureStdout();
    EXPECT_EQ(runEvalTestSuite(*engine, testing::TempDir() + "no-such-suite.epd"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(SuiteTest, EvalSuiteFindsNoColourAsymmetryOnThePerftPositions) {
    for (const char* file : {"/perft.epd", "/perft-random.epd"}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(runEvalTestSuite(*engine, DATA + file), 1);
        std::vector<std::string> lines = splitLines(testing::internal::GetCapturedStdout());
        std::ifstream in(DATA + file);
        int positions = 0;
        for (std::string l; std::getline(in, l);) positions += l.size() >= 1;
        EXPECT_EQ(int(lines.size()), positions) << file;
        for (const std::string& l : lines) {
            EXPECT_TRUE(std::regex_search(l, std::regex(" ; eval -?\\d+$"))) << l;
            EXPECT_EQ(l.find("mirror"), std::string::npos) << l;
        }
    }
}

TEST_F(SuiteTest, FenCheckCountsAndNamesTheInvalidLines) {
    std::string path = SUITES + "fencheck.epd";
    testing::internal::CaptureStdout();
    EXPECT_EQ(checkFENSuite(path), 0) << "invalid lines fail the check";
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Check FEN suite : '" + path + "'\n"
              "Invalid FEN String : 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq '\n"
              "Invalid FEN String : 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNP w KQkq - 0 1 '\n"
              "Invalid FEN String : 'not a position '\n"
              "Checked 3 / 6 valid FEN string\n");

    // A line longer than a read is one line; control bytes and bytes above 127 are blanks.
    path = writeSuite("fencheck-hostile.epd", "8/8/8/8/8/8/8/K6k w - - 0 1" + std::string(400, '\t') + "\n" +
                                                  "8/8/8/8/8/8/8/K6k\x01w\xff-\x1b- 0 1\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(checkFENSuite(path), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Checked 2 / 2 valid FEN string\n"), std::string::npos) << out;

    testing::internal::CaptureStdout();
    EXPECT_EQ(checkFENSuite(testing::TempDir() + "no-such-suite.epd"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(SuiteTest, ExchangeValuesOfEveryCaptureAreColourSymmetric) {
    // A free pawn, a defended one taken by the queen.
    ASSERT_EQ(engine->setFENPosition("4k3/8/2p5/3p4/4P3/8/8/3QK3 w - - 0 1"), 1);
    ChessMoveSort captures[MAX_LIST_MOVES];
    ASSERT_EQ(testSEE(*engine, captures), 2u);
    for (unsigned i = 0; i < 2; i++) {
        const ChessMoveSort& m = captures[i];
        if (m.move.piece() == PAWN)
            EXPECT_GT(m.score, 0);
        else
            EXPECT_LT(m.score, 0);
    }
    // The same values, in some order, for the colour-reversed twin of every position.
    std::ifstream in(DATA + "/perft-random.epd");
    int checked = 0;
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find(';'));
        char mirrored[256];
        if (line.size() >= sizeof mirrored || !reverseFENString(line.c_str(), mirrored)) continue;
        if (!engine->setFENPosition(line.c_str())) continue;
        std::vector<int> values;
        for (unsigned i = 0, n = testSEE(*engine, captures); i < n; i++) values.push_back(captures[i].score);
        ASSERT_EQ(engine->setFENPosition(mirrored), 1) << mirrored;
        std::vector<int> twin;
        for (unsigned i = 0, n = testSEE(*engine, captures); i < n; i++) twin.push_back(captures[i].score);
        std::sort(values.begin(), values.end());
        std::sort(twin.begin(), twin.end());
        EXPECT_EQ(values, twin) << line;
        checked++;
    }
    EXPECT_GT(checked, 30);
}

TEST_F(SuiteTest, ExchangeSuitePrintsOnlyItsTime) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(runSEETestSuite(*engine, SUITES + "bestmove.epd"), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(std::regex_match(out, std::regex("Time = \\d\\d:\\d\\d:\\d\\d\\d\n"))) << out;

    testing::internal::CaptureStdout();
    EXPECT_EQ(runSEETestSuite(*engine, testing::TempDir() + "no-such-suite.epd"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(SuiteTest, BestMoveSuiteScoresRecordsAndListsTheFailures) {
    // No time at all: each search ends at its first clock check, after a fixed number of nodes.
    engine->search.limits.searchMoveTime(0);
    std::string path = SUITES + "bestmove.epd";
    testing::internal::CaptureStdout();
    EXPECT_EQ(runTestSuite(*engine, path, engine->search.limits), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(engine->search.testSuiteMode, 0);

    // Thinking lines are the console's; no move is announced.
    std::string rest;
    int thinking = 0;
    for (const std::string& line : splitLines(out)) {
        if (std::regex_match(line, THINKING))
            thinking++;
        else
            rest += line + "\n";
    }
    EXPECT_GT(thinking, 0);
    EXPECT_EQ(out.find("\nbestmove "), std::string::npos);
    EXPECT_EQ(out.find("\nmove "), std::string::npos);
    const std::string rule(79, '-');
    std::string head = "Vardek version 1.6.1\n\nTest suite : " + path + "\n\n";
    std::string body =
        rule + "\n8/8/8/3N4/6Q1/3k4/8/R3K3 w Q -  bm O-O-O; id castle zeros;\n\n" +
        "result => 'O-O-O' : ok\n" +
        rule + "\n7k/8/8/8/8/8/1q6/K7 w - -  bm Ka2 Kxb2; id several;\n\nresult => 'Kxb2' : ok\n" +
        rule + "\n7k/8/8/8/8/8/1q6/K7 w - -  am Kxb2; id avoided move played;\n\nresult => 'Kxb2' : bad\n" +
        rule + "\n7k/8/8/8/8/8/1q6/K7 w - -  am Qxb7; id other move avoided;\n\nresult => 'Kxb2' : ok\n" +
        rule + "\n7k/8/8/8/8/8/1q6/K7 w - -  bm Kxb2; id ight;\n\nresult => 'Kxb2' : ok\n" +
        rule + "\n8/8/8/8/8/8/8/8 w - -  bm Ke2; id no kings;\n\nERROR : bad FEN !\n" +
        rule + "\nk7/1Q6/1K6/8/8/8/8/8 b - -  bm Kb8; id mated;\n\n";
    ASSERT_EQ(rest.substr(0, head.size() + body.size()), head + body);
    std::string tail = rest.substr(head.size() + body.size());
    EXPECT_TRUE(std::regex_match(tail.substr(0, tail.find("\nTotal")),
                                 std::regex("\nTime : 00:\\d\\d:\\d\\d\\d\n")))
        << tail;
    EXPECT_TRUE(std::regex_search(tail, std::regex("\nTotal nodes = +\\d+, Speed \\d+\n"))) << tail;
    // Eight lines count, the one without a record too; the empty line does not.
    EXPECT_EQ(tail.substr(tail.find("\nScore")),
              "\nScore = 4 / 8\n\nBad results : \n\n"
              "7k/8/8/8/8/8/1q6/K7 w - - am Kxb2; id \"avoided move played\";\n"
              "8/8/8/8/8/8/8/8 w - - bm Ke2; id \"no kings\";\n"
              "k7/1Q6/1K6/8/8/8/8/8 b - - bm Kb8; id \"mated\";\n");
    // The played move is in the game record with its short text.
    ASSERT_EQ(engine->game.count, 0u);  // the last record had no move to play

    testing::internal::CaptureStdout();
    EXPECT_EQ(runTestSuite(*engine, testing::TempDir() + "no-such-suite.epd", SearchLimits()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(SuiteTest, BestMoveSuiteRecordsShortTextAndHandlesSeveralRecordsOnALine) {
    engine->search.limits.searchMoveTime(0);
    // The knight on f1 is pinned: the short text of the one legal capture has
    // no file. The second record of the line reads the whole line before it as
    // its position.
    std::string path = writeSuite("two-records.epd",
                                  "4k3/8/8/b7/8/8/3q4/1N2KN1r w - - bm Nxd2; id \"first\"; bm Ke2; id \"second\";\n");
    testing::internal::CaptureStdout();
    runTestSuite(*engine, path, engine->search.limits);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(engine->game.count, 1u);
    EXPECT_STREQ(engine->game.moves[0].text, "Nxd2") << out;
    EXPECT_NE(out.find("result => 'Nxd2' : ok\n"), std::string::npos) << out;
    EXPECT_NE(out.find("bm Nxd2; id \"first\";  bm Ke2; id second;\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nScore = 1 / 1\n"), std::string::npos) << out;
}
