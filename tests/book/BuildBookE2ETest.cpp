// "-buildbook" as a shell runs it: the book is written, nothing is printed
// but the banner, and the program then waits for commands.
#include <gtest/gtest.h>

#include "book/BookTestFiles.h"
#include "book/OpeningBook.h"
#include "support/EngineProcess.h"

namespace {

const char* const BANNER = "Vardek 1.6.1 (64 bits) by Jaltemir";
const char* const ECO_PGN = "/usr/share/pgn-extract/eco.pgn";
constexpr int TIMEOUT = 60000;

// Runs the builder, checks that it reaches the command loop, and quits it.
void runBuildBook(const char* program, const std::string& pgn, const std::string& book, const char* depth,
                  const char* count) {
    EngineProcess engine;
    ASSERT_TRUE(engine.start(program, {"-buildbook", pgn, book, depth, count}));
    std::string line;
    ASSERT_TRUE(engine.readLine(line, TIMEOUT));
    EXPECT_EQ(line, BANNER);
    EXPECT_EQ(engine.wait(300), -1) << "the program did not wait for commands";
    engine.send("quit");
    EXPECT_EQ(engine.wait(TIMEOUT), 0);
    EXPECT_TRUE(engine.readAll(TIMEOUT).empty());
}

}  // namespace

TEST(BuildBookE2E, MissingPgnWritesNoBookAndReachesTheCommandLoop) {
    ScratchFile book("missing.bin");
    runBuildBook(VARDEK_BIN, "/nonexistent/dir/games.pgn", book.path(), "12", "2");
    EXPECT_FALSE(book.exists());
}

TEST(BuildBookE2E, BothProgramsWriteTheSameBookFromARealCollection) {
    ScratchFile generic("generic.bin");
    ScratchFile popcount("popcount.bin");
    runBuildBook(VARDEK_BIN, ECO_PGN, generic.path(), "12", "1");
    runBuildBook(VARDEK_POPCOUNT_BIN, ECO_PGN, popcount.path(), "12", "1");
    ChessOpeningBook book;
    ASSERT_EQ(book.load(generic.path()), 1);
    EXPECT_GT(book.size(), 500u);
    EXPECT_EQ(generic.read(), popcount.read());
}
