// The debug log that vardek.ini's LogFile switches on, as a GUI session and a
// tool leave it behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/EngineProcess.h"

namespace {

// Runs the engine binary in a private directory and compares the log it leaves there with the
// lines that went through its pipes. EngineDir writes the vardek.ini and hands back the files,
// EngineProcess carries the conversation, and logged() reduces a log to the texts of one
// direction, so that they compare directly with what was sent or printed. Logs are read only after
// the input is closed and the output drained. Each test declares its EngineDir before its
// EngineProcess, so the process object is destroyed first and the directory removed after it.
constexpr int TIMEOUT = 30000;
namespace fs = std::filesystem;

// A working directory of its own, holding the given vardek.ini.
class EngineDir {
public:
    EngineDir(const std::string& tag, const std::string& ini) {
        // The process id and the tag keep tests that run at the same time apart; remove_all then
        // clears what an earlier process with the same id may have left.
        path_ = testing::TempDir() + "vardek-log-" + std::to_string(getpid()) + "-" + tag;
        fs::remove_all(path_);
        fs::create_directories(path_);
        // The temporary stream closes at the end of the statement, so the ini is complete on disk
        // before an engine starts.
        std::ofstream(path_ + "/vardek.ini") << ini;
    }
    ~EngineDir() { fs::remove_all(path_); }
    const std::string& path() const { return path_; }
    std::string read(const std::string& name) const {
        // A missing file reads as an empty string, so an absent log shows up as a failed
        // comparison in the caller.
        std::ifstream in(path_ + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order; sorting lets callers compare with a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

// The texts of the log's lines of one direction, in order.
std::vector<std::string> logged(const std::string& log, const std::string& direction) {
    // regex_match must cover the whole line, and "." matches no carriage return, so a line logged
    // with its "\r" fails.
    static const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (recv|send|note) (.*))");
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        // Checks the format of lines of every direction, not just the wanted one; a malformed line
        // leaves m empty and is skipped below.
        EXPECT_TRUE(std::regex_match(text, m, line)) << text;
        if (!m.empty() && m[1] == direction) out.push_back(m[2]);
    }
    return out;
}

// A short UCI game turn; returns every line the engine printed.
std::vector<std::string> playSession(EngineProcess& engine, const std::vector<std::string>& input) {
    for (const std::string& line : input) {
        EXPECT_TRUE(engine.send(line));
        // Lines without an answer give nullptr and are not waited for. SESSION waits three times:
        // after "uci", "isready" and "go depth 5". Without the last wait, "quit" could reach the
        // engine in the middle of the search.
        const char* answer = line == "uci" ? "uciok" : line == "isready" ? "readyok"
                             : line.rfind("go", 0) == 0 ? "bestmove" : nullptr;
        if (answer) {
            EXPECT_TRUE(engine.waitFor(answer, TIMEOUT)) << line;
        }
    }
    engine.closeInput();
    engine.readAll(TIMEOUT);
    engine.wait(TIMEOUT);
    return engine.transcript();
}

const std::vector<std::string> SESSION = {"uci", "isready", "ucinewgame", "position startpos moves e2e4",
                                          "go depth 5", "quit"};

TEST(DebugLogE2E, LogHoldsEveryLineReceivedAndSentInOrder) {
    EngineDir dir("session", "[Engine]\nLogFile=engine.log\n");
    EngineProcess engine;
    ASSERT_TRUE(engine.start(VARDEK_BIN, {}, dir.path()));
    const std::vector<std::string> printed = playSession(engine, SESSION);
    // Two empty lists would also compare equal; this makes sure there was a real conversation to
    // log.
    ASSERT_GT(printed.size(), 10u);
    const std::string log = dir.read("engine.log");
    EXPECT_EQ(logged(log, "recv"), SESSION);
    EXPECT_EQ(logged(log, "send"), printed);
}

TEST(DebugLogE2E, WithoutTheKeyNothingIsWritten) {
    EngineDir dir("off", "[Engine]\nHash=1\n");
    EngineProcess engine;
    ASSERT_TRUE(engine.start(VARDEK_BIN, {}, dir.path()));
    playSession(engine, SESSION);
    // Comparing the whole listing catches a log under any name, not just engine.log.
    EXPECT_EQ(dir.files(), std::vector<std::string>{"vardek.ini"});
}

// With sh -c, the argument after the command becomes $0, and exec puts the engine in the shell's
// place, so the pipes and the exit status are the engine's own.
TEST(DebugLogE2E, UnopenableLogIsReportedOnceAndTheEngineGoesOn) {
    EngineDir dir("unopenable", "[Engine]\nLogFile=no-such-dir/engine.log\n");
    EngineProcess engine;
    // Through a shell, to catch standard error in a file.
    ASSERT_TRUE(engine.start("/bin/sh", {"-c", "exec \"$0\" 2>stderr.txt", VARDEK_BIN}, dir.path()));
    const std::vector<std::string> printed = playSession(engine, SESSION);
    EXPECT_NE(std::find(printed.begin(), printed.end(), "uciok"), printed.end());
    const std::string err = dir.read("stderr.txt");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("no-such-dir/engine.log"), std::string::npos) << err;
    // The missing directory must not be created either; stderr.txt comes from the shell's
    // redirection.
    EXPECT_EQ(dir.files(), (std::vector<std::string>{"stderr.txt", "vardek.ini"}));
}

TEST(DebugLogE2E, PerftToolLogsItsLinesAndTheProfilerReport) {
    EngineDir dir("perft", "[Engine]\nHash=1\nLogFile=perft.log\n");
    EngineProcess engine;
    ASSERT_TRUE(engine.start(VARDEK_BIN, {"-perft", "3"}, dir.path()));
    engine.closeInput();
    const std::vector<std::string> printed = engine.readAll(TIMEOUT);
    engine.wait(TIMEOUT);
    const std::vector<std::string> notes = logged(dir.read("perft.log"), "note");
    const std::vector<std::string> sent = logged(dir.read("perft.log"), "send");
    char depthThree[64];
    // 8902 is the number of move sequences three plies deep from the starting position. The count
    // is padded to 16 columns, so 12 blanks precede its four digits.
    std::snprintf(depthThree, sizeof depthThree, " %2d. %16llu", 3, 8902ull);
    EXPECT_NE(std::find(sent.begin(), sent.end(), depthThree), sent.end());
    // Checked one way only: a logged line must have been printed, but a printed line need not be
    // in the log.
    for (const std::string& line : sent) EXPECT_NE(std::find(printed.begin(), printed.end(), line), printed.end()) << line;
    const auto report = std::find(notes.begin(), notes.end(), "Profiler Result :");
    ASSERT_NE(report, notes.end());
    // Guards report[1] and report[2] below against reading past the end.
    ASSERT_GE(notes.end() - report, 3);
    EXPECT_EQ(report[1], "Name | Count | Percent | Total Time | Average Time | Min | Max");
    // Only the name and the count of one call are fixed; the times after them differ from run to
    // run.
    EXPECT_EQ(report[2].rfind("perft |        1 | ", 0), 0u) << report[2];
}

}  // namespace
