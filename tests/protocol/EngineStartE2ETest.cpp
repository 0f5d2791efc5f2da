// The programs as a GUI or a shell sees them: arguments, banner, the first
// lines before a protocol is chosen, end of input, exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "support/EngineProcess.h"

namespace {

const char* const BANNER = "Vardek 1.6.1 (64 bits) by Jaltemir";
constexpr int TIMEOUT = 10000;

void expectBannerFirst(EngineProcess& engine) {
    std::string line;
    ASSERT_TRUE(engine.readLine(line, TIMEOUT));
    EXPECT_EQ(line, BANNER);
}

// The program is still waiting for input after what it was sent.
void expectStillWaiting(EngineProcess& engine) { EXPECT_EQ(engine.wait(300), -1) << "the program ended"; }

TEST(EngineStartE2E, HelpPrintsUsageAndExitsWithZero) {
    const std::vector<std::string> usage = {
        BANNER,
        "",
        "Vardek -testsuite <filename.epd> <time>",
        "Vardek -perftsuite <filename.epd> <depth>",
        "Vardek -perft <depth>",
        "Vardek -perft <depth> -fen \"<fen-string>\"",
        "Vardek -perftd <depth>",
        "Vardek -perftd <depth> -fen \"<fen-string>\"",
        "Vardek -divide <depth>",
        "Vardek -divide <depth> -fen \"<fen-string>\"",
        "Vardek -buildbook <file.pgn> <file.bin> <depth> <count>",
        "Vardek -evaltrace \"<fen-string>\"",
        "Vardek -evalnet <file.vnn> \"<fen-string>\" ...",
        "Vardek -evalsuite <filename.epd>",
        "Vardek -testsee <filename.epd>",
        "Vardek -checkfensuite <filename.epd>",
        "Vardek -bench [<depth>]",
        "Vardek bench [<depth>]",
        "Vardek -tbprobe <syzygy-path> \"<fen-string>\"",
    };
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-help"}, {"-help", "extra", "words"}}) {
        EngineProcess engine;
        ASSERT_TRUE(engine.start(VARDEK_BIN, args));
        // Standard input stays open: the usage must not wait for it.
        EXPECT_EQ(engine.wait(TIMEOUT), 0);
        EXPECT_EQ(engine.readAll(TIMEOUT), usage);
    }
}

// Both builds take the same evaluation apart the same way; a bad FEN fails.
TEST(EngineStartE2E, EvalTraceReportsAndFailsOnABadPosition) {
    const std::string fen = "r4rk1/ppp2ppp/2n5/3q4/3P2b1/2PB1N2/P4PPP/R2Q1RK1 b - - 0 14";
    std::vector<std::string> reports[2];
    int i = 0;
    for (const char* program : {VARDEK_BIN, VARDEK_POPCOUNT_BIN}) {
        EngineProcess engine;
        ASSERT_TRUE(engine.start(program, {"-evaltrace", fen}));
        EXPECT_EQ(engine.wait(TIMEOUT), 0);
        reports[i] = engine.readAll(TIMEOUT);
        // The total is the last line, or the one before the network's value when a network is built in.
        const auto total = std::find_if(reports[i].begin(), reports[i].end(),
                                        [](const std::string& l) { return l.rfind("evaluation ", 0) == 0; });
        ASSERT_NE(total, reports[i].end());
        EXPECT_NE(total->find("for black to move"), std::string::npos) << *total;
        EXPECT_GE(reports[i].end() - total, 1);
        EXPECT_LE(reports[i].end() - total, 2);
        i++;
    }
    EXPECT_EQ(reports[0], reports[1]);
    EngineProcess engine;
    ASSERT_TRUE(engine.start(VARDEK_BIN, {"-evaltrace", "8/8/8 w"}));
    EXPECT_EQ(engine.wait(TIMEOUT), 1);
}

TEST(EngineStartE2E, BothProgramsStartAndQuit) {
    for (const char* program : {VARDEK_BIN, VARDEK_POPCOUNT_BIN}) {
        SCOPED_TRACE(program);
        EngineProcess engine;
        ASSERT_TRUE(engine.start(program));
        expectBannerFirst(engine);
        engine.send("quit");
        EXPECT_EQ(engine.wait(TIMEOUT), 0);
        EXPECT_TRUE(engine.readAll(TIMEOUT).empty());
    }
}

TEST(EngineStartE2E, AnyOtherFirstLineEndsTheProgram) {
    const std::string longLine(200000, 'x');
    // Blanks around "uci" and its case would not end it; other words do.
    for (const std::string& first : {std::string("quit"), std::string("isready"), std::string("ucix"),
                                     std::string("u ci"), std::string("setvalue"), std::string("\x01\xfe\x7f"),
                                     longLine}) {
        SCOPED_TRACE(first.substr(0, 20));
        EngineProcess engine;
        ASSERT_TRUE(engine.start(VARDEK_BIN));
        expectBannerFirst(engine);
        engine.send(first);
        EXPECT_EQ(engine.wait(TIMEOUT), 0);
    }
}

TEST(EngineStartE2E, EmptyAndSetValueLinesKeepWaiting) {
    EngineProcess engine;
    ASSERT_TRUE(engine.start(VARDEK_BIN));
    expectBannerFirst(engine);
    engine.sendRaw("\n\r\n\n");
    expectStillWaiting(engine);
    engine.send("setvalue futility1 150");
    engine.send("setvalue doubledpawn");  // no second blank: ignored
    engine.send("setvalue nosuchname 3");
    expectStillWaiting(engine);
    engine.send("quit");
    EXPECT_EQ(engine.wait(TIMEOUT), 0);
    EXPECT_EQ(engine.transcript().size(), 1u) << "only the banner is printed";
}

TEST(EngineStartE2E, EndOfInputEndsAsQuitDoes) {
    struct Case {
        const char* what;
        std::string input;
    } cases[] = {
        {"nothing sent", ""},
        {"after empty lines", "\n\n"},
        {"after setvalue", "setvalue futility2 600\n"},
        {"after uci", "uci\n"},
        {"after xboard", "xboard\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineProcess engine;
        ASSERT_TRUE(engine.start(VARDEK_BIN));
        expectBannerFirst(engine);
        engine.sendRaw(c.input);
        engine.closeInput();
        EXPECT_EQ(engine.wait(TIMEOUT), 0);
    }
}

TEST(EngineStartE2E, LastLineWithoutLineFeedCounts) {
    EngineProcess engine;
    ASSERT_TRUE(engine.start(VARDEK_BIN));
    expectBannerFirst(engine);
    engine.sendRaw("setvalue futility1 1\nqu");
    expectStillWaiting(engine);
    engine.sendRaw("it");
    expectStillWaiting(engine);
    engine.closeInput();
    EXPECT_EQ(engine.wait(TIMEOUT), 0);
}

TEST(EngineStartE2E, ProtocolLinesGoToTheChosenProtocol) {
    for (const char* protocol : {"uci", "xboard"}) {
        SCOPED_TRACE(protocol);
        EngineProcess engine;
        ASSERT_TRUE(engine.start(VARDEK_BIN));
        expectBannerFirst(engine);
        engine.send(protocol);
        // After the protocol is chosen, odd input is the protocol's to answer; none of it ends the program.
        std::string garbage;
        for (int i = 0; i < 20000; i++) garbage += char(1 + (i * 37) % 255);
        engine.send(garbage);
        engine.send(std::string(300000, 'm'));
        engine.send("");
        expectStillWaiting(engine);
        engine.send("quit");
        EXPECT_EQ(engine.wait(TIMEOUT), 0);
    }
}

TEST(EngineStartE2E, UnknownArgumentsStartTheEngine) {
    const std::vector<std::vector<std::string>> argSets = {
        {"-nosuchtool"},
        {"help"},
        {"-HELP"},
        {"-perft", "3", "-fen"},  // FEN text missing
        {"-evalsuite"},           // file missing
        {"-buildbook", "a.pgn", "b.bin", "4"},
        {"-perft", "1", "2", "3", "4", "5"},
    };
    for (const auto& args : argSets) {
        SCOPED_TRACE(args[0] + " with " + std::to_string(args.size() - 1) + " arguments");
        EngineProcess engine;
        ASSERT_TRUE(engine.start(VARDEK_BIN, args));
        expectBannerFirst(engine);
        engine.send("quit");
        EXPECT_EQ(engine.wait(TIMEOUT), 0);
    }
}

TEST(EngineStartE2E, RunsInAnyWorkingDirectory) {
    // A configuration file that is not a file must not matter.
    char pattern[] = "/tmp/vardek-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string dir = pattern;
    ASSERT_EQ(mkdir((dir + "/vardek.ini").c_str(), 0700), 0);
    EngineProcess engine;
    ASSERT_TRUE(engine.start(VARDEK_BIN, {}, dir));
    expectBannerFirst(engine);
    engine.send("xboard");
    engine.send("quit");
    EXPECT_EQ(engine.wait(TIMEOUT), 0);
    rmdir((dir + "/vardek.ini").c_str());
    rmdir(dir.c_str());
}

}  // namespace

namespace {

// The count of a bench's last line, "<nodes> nodes <nps> nps"; "" when the
// lines do not end with one.
std::string benchNodes(const std::vector<std::string>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->empty()) continue;
        const std::size_t blank = it->find(' ');
        if (blank == std::string::npos || it->compare(blank, 7, " nodes ") != 0) return "";
        if (it->size() < 4 || it->compare(it->size() - 4, 4, " nps") != 0) return "";
        return it->substr(0, blank);
    }
    return "";
}

}  // namespace

// Testing frameworks run "<engine> bench" or type "bench": every form runs the
// same signature as -bench, and the typed ones leave the program waiting.
TEST(EngineStartE2E, BenchAsArgumentAndAsCommand) {
    const std::string depth = "3";
    std::string signature;
    for (const char* flag : {"-bench", "bench"}) {
        EngineProcess engine;
        ASSERT_TRUE(engine.start(VARDEK_BIN, {flag, depth}));
        EXPECT_EQ(engine.wait(60000), 0) << flag;
        const std::string nodes = benchNodes(engine.readAll(TIMEOUT));
        ASSERT_NE(nodes, "") << flag;
        if (signature.empty()) signature = nodes;
        EXPECT_EQ(nodes, signature) << flag;
    }
    struct Case {
        const char* what;
        std::vector<std::string> before;  // sent before the bench
        const char* after;                // sent after it: the program still answers
        const char* answer;
    } cases[] = {
        {"before a protocol", {}, "uci", "uciok"},
        {"under UCI", {"uci"}, "isready", "readyok"},
    };
    for (const Case& c : cases) {
        EngineProcess engine;
        ASSERT_TRUE(engine.start(VARDEK_BIN));
        expectBannerFirst(engine);
        for (const std::string& line : c.before) engine.send(line);
        if (!c.before.empty()) {
            ASSERT_TRUE(engine.waitFor("uciok", TIMEOUT)) << c.what;
        }
        engine.send("bench " + depth);
        std::vector<std::string> seen;
        ASSERT_TRUE(engine.waitFor(signature + " nodes ", 60000, nullptr, &seen)) << c.what;
        EXPECT_EQ(benchNodes(seen), signature) << c.what;
        engine.send(c.after);
        EXPECT_TRUE(engine.waitFor(c.answer, TIMEOUT)) << c.what;
        engine.send("quit");
        EXPECT_EQ(engine.wait(TIMEOUT), 0) << c.what;
    }
}
