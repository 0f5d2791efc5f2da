// The debug log: what a line looks like, the cap, and a file that cannot be opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "book/BookTestFiles.h"
#include "common/Log.h"
#include "tools/Profiler.h"

namespace {

// One log line without its time stamp, which differs from run to run and so is kept out of the
// comparison.
struct Entry {
    std::string direction;
    std::string text;
    bool operator==(const Entry& o) const { return direction == o.direction && text == o.text; }
};

std::ostream& operator<<(std::ostream& out, const Entry& e) { return out << e.direction << " [" << e.text << "]"; }

// Three groups: the stamp down to milliseconds, the direction and the text. The text may be empty,
// as an empty received line is logged too.
const std::regex LINE(R"((\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}) (recv|send|note) (.*))");

// Every line of the file, which must all have the log's form.
std::vector<Entry> entries(const std::string& content, std::vector<std::string>* stamps = nullptr) {
    std::vector<Entry> out;
    std::istringstream in(content);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        EXPECT_TRUE(std::regex_match(line, m, LINE)) << line;
        // EXPECT_TRUE reports a malformed line but does not leave the function, so the line is
        // passed over here and the rest is still read.
        if (m.empty()) continue;
        out.push_back({m[2], m[3]});
        if (stamps) stamps->push_back(m[1]);
    }
    return out;
}

// Each test leaves the process-wide log closed, as the other tests expect it.
class LogFile : public ::testing::Test {
protected:
    void TearDown() override { Log::close(); }
    ScratchFile file{"debug.log"};
};

TEST_F(LogFile, ClosedLogWritesNothing) {
    ASSERT_FALSE(Log::isOpen());
    // The printing and table calls return 1 on a closed log as well, so callers need not ask
    // isOpen first. Only close tells the difference, with 0 when there was nothing to close.
    EXPECT_EQ(Log::print("%s %d", "a", 1), 1);
    EXPECT_EQ(Log::print(3, "%s", "b"), 1);
    EXPECT_EQ(Log::startTable(2, 3), 1);
    EXPECT_EQ(Log::startTableRow(), 1);
    EXPECT_EQ(Log::setTableCol("c", 1, 0), 1);
    EXPECT_EQ(Log::setTableColImg("d", 1, 0), 1);
    EXPECT_EQ(Log::endTableRow(), 1);
    EXPECT_EQ(Log::endTable(), 1);
    Log::received("uci", 3);
    Log::sent("uciok", 5);
    EXPECT_EQ(Log::close(), 0);
    EXPECT_FALSE(file.exists());
}

TEST_F(LogFile, RecordsExchangeMessagesAndTablesInOrder) {
    ASSERT_EQ(Log::open(file.path().c_str()), 1);
    EXPECT_TRUE(Log::isOpen());
    Log::received("uci", 3);
    Log::sent("id name Vardek", 14);
    Log::sent("uciok and more", 5);  // the length counts, not the terminator
    EXPECT_EQ(Log::print("book : %d moves\n", 3), 1);
    // One call gives one entry for each line of text, and the trailing line feeds add no empty
    // entries. An empty received line, by contrast, is recorded.
    EXPECT_EQ(Log::print(2, "first\nsecond\n\n"), 1);
    Log::received("", 0);
    Profiler profiler;
    profiler.startTimer("perft");
    usleep(1000);  // a total of zero would make the share 0 %
    profiler.stopTimer("perft");
    profiler.dump();
    Log::close();

    std::vector<std::string> stamps;
    const std::vector<Entry> got = entries(file.read(), &stamps);
    // The opening note, the nine entries listed below and the profiler's row for "perft" make
    // eleven.
    ASSERT_EQ(got.size(), 11u) << file.read();
    EXPECT_EQ(got[0].direction, "note");  // the opening line
    const std::vector<Entry> expected = {
        {"recv", "uci"}, {"send", "id name Vardek"}, {"send", "uciok"}, {"note", "book : 3 moves"},
        {"note", "first"}, {"note", "second"},      {"recv", ""},      {"note", "Profiler Result :"},
        {"note", "Name | Count | Percent | Total Time | Average Time | Min | Max"}};
    EXPECT_EQ(std::vector<Entry>(got.begin() + 1, got.end() - 1), expected);
    // A result of 0 from rfind with start position 0 means that the text begins so. The rest of
    // the row holds measured times and cannot be predicted; the share is 100.0 % because there is
    // just one timer.
    EXPECT_EQ(got.back().text.rfind("perft |        1 | 100.0 % | ", 0), 0u) << got.back();
    // The stamps have a fixed width and run from year to millisecond, so comparing them as strings
    // compares them by time.
    for (std::size_t i = 1; i < stamps.size(); i++) EXPECT_LE(stamps[i - 1], stamps[i]);
}

TEST_F(LogFile, AppendsToAnEarlierSession) {
    ASSERT_EQ(Log::open(file.path().c_str()), 1);
    Log::received("first session", 13);
    Log::close();
    ASSERT_EQ(Log::open(file.path().c_str()), 1);
    Log::received("second session", 14);
    Log::close();
    const std::vector<Entry> got = entries(file.read());
    // Each open writes a note of its own, so the order is note, recv, note, recv, and the received
    // lines stand at 1 and 3.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[1], (Entry{"recv", "first session"}));
    EXPECT_EQ(got[3], (Entry{"recv", "second session"}));
}

// Past the cap only the newest half is kept, from a whole line on, and
// nothing of the newest lines is lost.
TEST_F(LogFile, CapKeepsTheNewestHalf) {
    constexpr std::size_t CAP = 4096;
    constexpr int LINES = 1000;
    ASSERT_EQ(Log::open(file.path().c_str(), CAP), 1);
    std::size_t largest = 0, trims = 0, previous = 0;
    for (int i = 0; i < LINES; i++) {
        const std::string text = "line " + std::to_string(i);
        Log::sent(text.data(), text.size());
        const std::size_t size = file.read().size();
        largest = std::max(largest, size);
        // Appending only makes the file grow, so a smaller size than after the previous line means
        // that it was trimmed.
        if (size < previous) trims++;
        previous = size;
    }
    Log::close();
    EXPECT_LE(largest, CAP);
    // Nearly 38,000 bytes are logged in all. If a trim frees about half of the 4096, that takes
    // some sixteen trims, well above this bound.
    EXPECT_GT(trims, 10u);

    const std::vector<Entry> got = entries(file.read());
    ASSERT_FALSE(got.empty());
    // The lines are a run that ends with the newest.
    const int first = std::stoi(got.front().text.substr(5));
    // The numbers must follow each other without a gap, so a line lost, doubled or cut open
    // anywhere in the kept part fails here.
    for (std::size_t i = 0; i < got.size(); i++)
        EXPECT_EQ(got[i], (Entry{"send", "line " + std::to_string(first + int(i))}));
    EXPECT_EQ(first + int(got.size()), LINES);
    // At least what the newest half holds (a line is some 33 bytes).
    EXPECT_GE(got.size() * 34, CAP / 2);
}

TEST_F(LogFile, LineLongerThanHalfTheCapIsCut) {
    constexpr std::size_t CAP = 1024;
    ASSERT_EQ(Log::open(file.path().c_str(), CAP), 1);
    // At 3072 bytes, one such text alone is three times what the whole file may hold.
    const std::string huge(CAP * 3, 'x');
    Log::received(huge.data(), huge.size());
    Log::received(huge.data(), huge.size());
    Log::sent("after", 5);
    Log::close();
    const std::string content = file.read();
    EXPECT_LE(content.size(), CAP);
    const std::vector<Entry> got = entries(content);
    // How many entries outlive the trimming is left open; the last cut line and the short one
    // after it must be there.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got.back(), (Entry{"send", "after"}));
    // Builds a string of x's of the same length as the logged text, so the length of the cut is
    // not fixed here, only that nothing but x's is left.
    EXPECT_EQ(got[got.size() - 2].text, std::string(got[got.size() - 2].text.size(), 'x'));
}

TEST_F(LogFile, UnopenablePathGivesOneMessageAndNoLog) {
    // The directory in this path does not exist, so the file cannot be created.
    const std::string path = file.path() + "-missing-dir/engine.log";
    // The capture also spans the two calls after the failed open, so the single message counted
    // below shows that they add none.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Log::open(path.c_str()), 0);
    Log::received("uci", 3);
    EXPECT_EQ(Log::print("nothing"), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(Log::isOpen());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(path), std::string::npos) << err;
    // A failed open must not have created the directory either.
    EXPECT_NE(access((file.path() + "-missing-dir").c_str(), F_OK), 0);
}

}  // namespace
