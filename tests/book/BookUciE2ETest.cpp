// A book built by "-buildbook" from a real collection, played from by the
// same process once a GUI switches the own book on over UCI.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "book/BookTestFiles.h"
#include "book/OpeningBook.h"
#include "board/MoveCoordinates.h"
#include "engine/ChessBoard.h"
#include "support/EngineProcess.h"

namespace {

const char* const ECO_PGN = "/usr/share/pgn-extract/eco.pgn";
constexpr int TIMEOUT = 60000;

// Coordinate texts of the book's moves for the start position.
std::set<std::string> startMoves(const std::string& bookFile) {
    auto engine = std::make_unique<ChessBoard>();
    engine->init(1);
    engine->newGame();
    ChessOpeningBook book;
    EXPECT_EQ(book.load(bookFile), 1);
    std::set<std::string> moves;
    if (const ChessOpeningBookNode* node = book.findPositionFast(engine->node.hashKey)) {
        for (u32 i = 0; i < node->count; i++) {
            char text[8];
            moveToCoordinate(node->moves[i].move, text);
            moves.insert(text);
        }
    }
    engine->free();
    return moves;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

TEST(BookUciE2E, BuiltBookAnswersGoFromTheStartPosition) {
    ScratchFile book("uci-book.bin");
    EngineProcess engine;
    ASSERT_TRUE(engine.start(VARDEK_BIN, {"-buildbook", ECO_PGN, book.path(), "12", "1"}));
    ASSERT_TRUE(engine.waitFor("Vardek", TIMEOUT));
    const std::set<std::string> expected = startMoves(book.path());
    ASSERT_GE(expected.size(), 3u);

    engine.send("uci");
    ASSERT_TRUE(engine.waitFor("uciok", TIMEOUT));
    engine.send("setoption name Book File value " + book.path());
    engine.send("setoption name OwnBook value true");
    engine.send("isready");
    std::vector<std::string> seen;
    ASSERT_TRUE(engine.waitFor("readyok", TIMEOUT, nullptr, &seen));
    for (const std::string& line : seen) EXPECT_EQ(line.find("book file not found"), std::string::npos) << line;

    for (int game = 0; game < 8; game++) {
        engine.send("ucinewgame");
        engine.send("position startpos");
        engine.send("go depth 6");
        std::string bestmove;
        seen.clear();
        ASSERT_TRUE(engine.waitFor("bestmove", TIMEOUT, &bestmove, &seen));
        // A book move: no search lines, no expected reply.
        for (const std::string& line : seen) EXPECT_EQ(line.rfind("info depth", 0), std::string::npos) << line;
        const std::vector<std::string> w = words(bestmove);
        ASSERT_EQ(w.size(), 2u) << bestmove;
        EXPECT_TRUE(expected.count(w[1])) << bestmove;
    }

    // A Chess960 game, even from the standard start, is searched.
    engine.send("setoption name UCI_Chess960 value true");
    engine.send("ucinewgame");
    engine.send("position startpos");
    engine.send("go depth 2");
    seen.clear();
    ASSERT_TRUE(engine.waitFor("bestmove", TIMEOUT, nullptr, &seen));
    bool searched960 = false;
    for (const std::string& line : seen) searched960 |= line.rfind("info depth", 0) == 0;
    EXPECT_TRUE(searched960) << "no book move in Chess960";
    engine.send("setoption name UCI_Chess960 value false");

    // Switched off, the engine searches again.
    engine.send("setoption name OwnBook value false");
    engine.send("position startpos");
    engine.send("go depth 2");
    seen.clear();
    ASSERT_TRUE(engine.waitFor("bestmove", TIMEOUT, nullptr, &seen));
    bool searched = false;
    for (const std::string& line : seen) searched |= line.rfind("info depth", 0) == 0;
    EXPECT_TRUE(searched);
    engine.send("quit");
    EXPECT_EQ(engine.wait(TIMEOUT), 0);
}

// Under xboard, "bk" lists the book's moves of the position, each on a line
// that starts with a blank, and ends the list with an empty line.
TEST(BookXboardE2E, BkListsTheBookMovesOfThePosition) {
    ScratchFile book("xboard-book.bin");
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("vardek-bk-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "vardek.ini") << "[Engine]\nHash=16\nBook=1\nBookFile=" << book.path() << "\n";
    EngineProcess engine;
    ASSERT_TRUE(engine.start(VARDEK_BIN, {"-buildbook", ECO_PGN, book.path(), "12", "1"}, dir.string()));
    ASSERT_TRUE(engine.waitFor("Vardek", TIMEOUT));
    const std::set<std::string> expected = startMoves(book.path());
    ASSERT_GE(expected.size(), 3u);

    for (const char* line : {"xboard", "protover 2", "bk", "ping 1"}) engine.send(line);
    std::vector<std::string> seen;
    ASSERT_TRUE(engine.waitFor("pong 1", TIMEOUT, nullptr, &seen));
    ASSERT_GE(seen.size(), expected.size() + 3) << "features, the moves, the empty line, pong";
    EXPECT_EQ(seen[seen.size() - 2], "");
    std::set<std::string> listed;
    int percent = 0;
    // The features come first (the option lines, then the one with done=1).
    std::size_t first = 0;
    while (first < seen.size() && seen[first].rfind("feature ", 0) == 0) first++;
    ASSERT_GE(first, 1u) << "no features";
    for (std::size_t i = first; i + 2 < seen.size(); i++) {
        const std::vector<std::string> w = words(seen[i]);
        ASSERT_EQ(seen[i].rfind(" ", 0), 0u) << seen[i];
        ASSERT_EQ(w.size(), 2u) << seen[i];
        listed.insert(w[0]);
        percent += std::stoi(w[1]);
    }
    EXPECT_EQ(listed, expected);
    EXPECT_GT(percent, 100 - int(expected.size()));
    EXPECT_LE(percent, 100);

    // A position the book does not know.
    seen.clear();
    for (const char* line : {"setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1", "bk", "ping 2"}) engine.send(line);
    ASSERT_TRUE(engine.waitFor("pong 2", TIMEOUT, nullptr, &seen));
    EXPECT_EQ(seen, (std::vector<std::string>{" no book moves", "", "pong 2"}));
    // Nor in a Chess960 game, from the standard start.
    seen.clear();
    for (const char* line : {"new", "variant fischerandom", "bk", "ping 3"}) engine.send(line);
    ASSERT_TRUE(engine.waitFor("pong 3", TIMEOUT, nullptr, &seen));
    EXPECT_EQ(seen, (std::vector<std::string>{" no book moves", "", "pong 3"}));
    engine.send("quit");
    EXPECT_EQ(engine.wait(TIMEOUT), 0);
    std::filesystem::remove_all(dir);
}
