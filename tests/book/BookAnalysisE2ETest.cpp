// The own book answers moves of a game, played under a clock or a fixed
// limit, and never an analysis: "go infinite", "go mate", "go ponder",
// MultiPV above 1 and xboard's "analyze" all search. A one-move Polyglot book
// makes the difference plain: its move comes at once with no thinking.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "book/BookTestFiles.h"
#include "support/EngineProcess.h"

namespace {

constexpr int TIMEOUT = 20000;
// Polyglot packs a move in three-bit groups: from row, from file, to row, to file. 0x03df is 1, 7,
// 3, 7, so h2 to h4; 0x0d24 is 6, 4, 4, 4, so e7 to e5.
constexpr unsigned short H2H4 = 0x03df;
constexpr unsigned short E7E5 = 0x0d24;
constexpr unsigned long long START_KEY = 0x463b96181691fc9cULL;
constexpr unsigned long long AFTER_E4_KEY = 0x823c9b50fd114196ULL;

// Appends one 16-byte entry, high byte first whatever the host's byte order: eight bytes of key,
// two of move (0x03df becomes 03 then df), then a weight of 1 and four zero bytes.
void putEntry(std::string& out, unsigned long long key, unsigned short move) {
    for (int i = 7; i >= 0; i--) out += char(key >> (8 * i));
    out += char(move >> 8);
    out += char(move);
    // The length has to be given: the text begins with a zero byte, so without it the string would
    // come out empty and the entry six bytes short.
    out += std::string("\0\1\0\0\0\0", 6);
}

// h2h4 in the start position, e7e5 after 1. e4.
std::string oneMoveBook() {
    std::string bytes;
    // The smaller key goes first, since a Polyglot book is sorted by key and readers may search it
    // by halving.
    putEntry(bytes, START_KEY, H2H4);
    putEntry(bytes, AFTER_E4_KEY, E7E5);
    return bytes;
}

bool anyStarts(const std::vector<std::string>& lines, const std::string& prefix) {
    // Searching backwards from position 0 can match only at the start of the line, so a prefix
    // found further along does not count.
    for (const std::string& l : lines)
        if (l.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace

TEST(BookAnalysisE2E, UciSearchesThatAnalyseNeverTakeTheBookMove) {
    ScratchFile book("analysis-book.bin");
    book.write(oneMoveBook());
    struct Case {
        const char* name;
        std::vector<std::string> setup;  // after the book is on
        const char* go;
        bool analysis;  // searches until "stop"
        bool fromBook;  // the book's move at once, no thinking
    } cases[] = {
        {"fixed depth", {"position startpos"}, "go depth 4", false, true},
        {"clock", {"position startpos"}, "go wtime 60000 btime 60000", false, true},
        {"move time", {"position startpos"}, "go movetime 5000", false, true},
        {"black's book move", {"position startpos moves e2e4"}, "go depth 4", false, true},
        {"infinite", {"position startpos"}, "go infinite", true, false},
        {"mate", {"position startpos"}, "go mate 3", true, false},
        {"mate under a clock", {"position startpos"}, "go mate 3 wtime 60000 btime 60000", false, false},
        {"multipv", {"setoption name MultiPV value 3", "position startpos"}, "go depth 4", false, false},
        {"ponder",
         {"setoption name Ponder value true", "position startpos moves e2e4"},
         "go ponder wtime 60000 btime 60000",
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new process for each case, so options such as MultiPV or Ponder cannot carry over into
        // the next one.
        EngineProcess engine;
        ASSERT_TRUE(engine.start(VARDEK_BIN));
        engine.send("uci");
        ASSERT_TRUE(engine.waitFor("uciok", TIMEOUT));
        engine.send("setoption name Book File value " + book.path());
        engine.send("setoption name OwnBook value true");
        for (const std::string& line : c.setup) engine.send(line);
        engine.send(c.go);
        std::vector<std::string> seen;
        if (c.analysis) {
            // The space after the 2 keeps "info depth 20" from matching. Reaching this line shows
            // that a search is running.
            ASSERT_TRUE(engine.waitFor("info depth 2 ", TIMEOUT, nullptr, &seen));
            EXPECT_FALSE(anyStarts(seen, "bestmove")) << "an analysis waits for stop";
            // Sent only after the check above, because from here on a bestmove is the expected
            // answer.
            engine.send("stop");
        }
        std::string bestmove;
        ASSERT_TRUE(engine.waitFor("bestmove", TIMEOUT, &bestmove, &seen));
        // Either form of info line counts as thinking, so the result does not depend on whether a
        // line opens with the depth or with the MultiPV number.
        const bool thought = anyStarts(seen, "info depth") || anyStarts(seen, "info multipv");
        if (c.fromBook) {
            EXPECT_FALSE(thought);
            EXPECT_TRUE(bestmove == "bestmove h2h4" || bestmove == "bestmove e7e5") << bestmove;
        } else {
            EXPECT_TRUE(thought) << bestmove;
        }
        engine.send("quit");
        EXPECT_EQ(engine.wait(TIMEOUT), 0);
    }
}

// xboard's book comes from vardek.ini: "go" plays its move, "analyze" thinks.
TEST(BookAnalysisE2E, XboardAnalyzeThinksWhileTheGameIsInTheBook) {
    ScratchFile book("analysis-book-xb.bin");
    book.write(oneMoveBook());
    const std::filesystem::path dir = book.path() + ".dir";
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the ini file is flushed and closed at the end of this
    // statement, before the engine starts and reads it.
    std::ofstream(dir / "vardek.ini") << "[Engine]\nBook=1\nBookFile=" << book.path() << "\n";

    EngineProcess engine;
    ASSERT_TRUE(engine.start(VARDEK_BIN, {}, dir.string()));
    engine.send("xboard");
    engine.send("protover 2");
    ASSERT_TRUE(engine.waitFor("feature ", TIMEOUT));
    engine.send("new");
    // With "post" on, a search would print its thinking, so the silence checked below means that
    // the move came without one.
    engine.send("post");
    engine.send("go");
    std::vector<std::string> seen;
    std::string move;
    ASSERT_TRUE(engine.waitFor("move ", TIMEOUT, &move, &seen));
    EXPECT_EQ(move, "move h2h4");
    // An xboard thinking line begins with the search depth, so a leading digit marks it. Empty
    // lines are passed over before their first character is read.
    for (const std::string& l : seen) EXPECT_FALSE(!l.empty() && std::isdigit((unsigned char)l[0])) << l;

    // Back to the start position, where the book has just answered "go"; only the command differs
    // now.
    engine.send("new");
    engine.send("post");
    engine.send("analyze");
    std::string thinking;
    bool thought = false;
    // Other output may come before the first thinking line. The loop reads at most 200 lines and
    // ends early when a read fails, so a silent engine fails the test instead of hanging it.
    for (int i = 0; i < 200 && !thought; i++) {
        if (!engine.readLine(thinking, TIMEOUT)) break;
        thought = !thinking.empty() && std::isdigit((unsigned char)thinking[0]);
    }
    EXPECT_TRUE(thought) << "analyze sends thinking lines in a book position";
    // Leaves analysis first, so that "quit" reaches an engine that is no longer analysing.
    engine.send("exit");
    engine.send("quit");
    EXPECT_EQ(engine.wait(TIMEOUT), 0);
    std::filesystem::remove_all(dir);
}
