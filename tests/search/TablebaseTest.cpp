// Syzygy tablebases against the real 3- and 4-piece tables: the probe
// against the fathom program on the same files, the search's scores and
// counts, and games that must convert a win or hold a draw.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "search/Score.h"
#include "search/SearchTestSupport.h"
#include "support/EngineProcess.h"
#include "support/ToolRun.h"

namespace {

// The tables sit beside the repository in CI, and under /work/shared here.
std::string tablebaseDir() {
    for (const std::string& dir : {std::string(VARDEK_SHARED_TEST_DATA) + "/syzygy",
                                  std::string("/work/shared/testdata/syzygy")}) {
        struct stat st;
        if (stat((dir + "/KQvK.rtbw").c_str(), &st) == 0) return dir;
    }
    return "";
}

constexpr const char* FATHOM = "/usr/games/fathom";
constexpr const char* STOCKFISH = "/usr/games/stockfish";

bool programExists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0;
}

// The tables are the process's: a test that loaded them unloads them, even when it fails.
struct TablesUnloadedAtEnd {
    ChessBoard& board;
    ~TablesUnloadedAtEnd() { board.setSyzygyPath(""); }
};

// An engine with the tables loaded, or a skipped test when there are none.
#define REQUIRE_TABLES(board)                                                               \
    TablesUnloadedAtEnd unloadTables{board};                                              \
    const std::string tables = tablebaseDir();                                            \
    if (tables.empty()) GTEST_SKIP() << "no Syzygy tables in the shared test data";       \
    {                                                                                     \
        const ChessBoard::TablebaseLoad load = (board).setSyzygyPath(tables.c_str());     \
        if (!load.supported) GTEST_SKIP() << "built without tablebases";                  \
        ASSERT_EQ(load.largest, 4);                                                       \
    }

// "[Tag "value"]" of the fathom program's output.
std::string pgnTag(const std::string& out, const std::string& tag) {
    const std::string open = "[" + tag + " \"";
    const std::size_t at = out.find(open);
    if (at == std::string::npos) return "";
    const std::size_t start = at + open.size();
    return out.substr(start, out.find('"', start) - start);
}

std::string fathomSays(const std::string& tables, const std::string& fen) {
    const std::string command = std::string(FATHOM) + " --path=" + tables + " '" + fen + "'";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

const char* const WDL_WORDS[] = {"Loss", "BlessedLoss", "Draw", "CursedWin", "Win"};

// Wins, draws and losses of every kind, with and without pawns, either side
// to move, en passant, and a fifty-move counter that curses a win.
const char* const PROBE_CASES[] = {
    "8/8/8/4k3/8/8/8/R3K3 w - - 0 1",       // KRvK, win
    "8/8/8/4k3/8/8/8/R3K3 b - - 0 1",       // the same, lost
    "8/8/8/4k3/8/8/8/R3K3 w - - 90 1",      // cursed by the counter
    "4k3/8/8/8/8/8/8/3QK3 b - - 0 1",       // KQvK, lost
    "8/8/8/8/8/4k3/4P3/4K3 w - - 0 1",      // KPvK, drawn
    "8/8/8/8/8/8/4P3/4K1k1 w - - 0 1",      // KPvK, won
    "8/8/8/8/8/2k5/2p5/2K5 b - - 0 1",      // KPvK, black to move
    "8/8/2n5/3k4/8/8/8/R3K3 w - - 0 1",     // KRvKN, drawn
    "8/8/2n5/3k4/8/8/8/R3K3 b - - 0 1",
    "8/8/8/3k4/8/8/8/2BBK3 w - - 0 1",      // KBBvK
    "8/8/8/3k4/8/8/8/2BNK3 w - - 0 1",      // KBNvK
    "k7/8/8/8/8/8/8/K1N1N3 w - - 0 1",      // KNNvK, drawn
    "8/8/4k3/8/3pP3/8/8/4K3 b - e3 0 1",    // KPvKP, en passant
    "8/8/4k3/8/3pP3/8/8/4K3 b - - 0 1",
    "8/3q4/8/4k3/8/8/3Q4/4K3 w - - 0 1",    // KQvKQ
    "8/8/8/4k3/8/1r6/8/R3K3 w - - 0 1",     // KRvKR
    "8/1P6/8/8/8/2k5/8/K7 w - - 0 1",       // a promotion ahead
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",       // stalemate
    "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",       // mated
};

}  // namespace

TEST(TablebaseProbe, AgreesWithTheFathomProgram) {
    auto b = makeBoard();
    REQUIRE_TABLES(*b);
    if (!programExists(FATHOM)) GTEST_SKIP() << "no fathom program";
    for (const char* fen : PROBE_CASES) {
        char buf[128];
        std::snprintf(buf, sizeof buf, "%s", fen);
        ASSERT_EQ(b->setFENPosition(buf), 1) << fen;
        const std::string theirs = fathomSays(tables, fen);
        int wdl = 0, dtz = 0;
        ASSERT_TRUE(b->probeTablebases(wdl, dtz)) << fen;
        EXPECT_EQ(WDL_WORDS[wdl + 2], pgnTag(theirs, "WDL")) << fen;
        EXPECT_EQ(std::to_string(dtz), pgnTag(theirs, "DTZ")) << fen;
    }
}

TEST(TablebaseProbe, PositionsOutsideTheTablesAreNotProbed) {
    auto b = makeBoard();
    REQUIRE_TABLES(*b);
    int wdl = 0, dtz = 0;
    for (const char* fen : {"8/8/8/3k4/8/8/2PP4/3RK3 w - - 0 1",  // five pieces
                            "r3k3/8/8/8/8/8/8/4K3 b q - 0 1"}) {  // castling right
        char buf[128];
        std::snprintf(buf, sizeof buf, "%s", fen);
        ASSERT_EQ(b->setFENPosition(buf), 1) << fen;
        EXPECT_FALSE(b->probeTablebases(wdl, dtz)) << fen;
    }
}

TEST(TablebaseProbe, ToolPrintsWdlAndDtz) {
    auto b = makeBoard();
    REQUIRE_TABLES(*b);
    const ToolRun won = runTool("tbprobe", VARDEK_BIN, {"-tbprobe", tables, "8/8/8/4k3/8/8/8/R3K3 w - - 0 1"});
    EXPECT_EQ(won.status, 0);
    EXPECT_EQ(won.out, "WDL Win\nDTZ 27\n");
    const ToolRun outside = runTool("tbprobe", VARDEK_BIN, {"-tbprobe", tables, "8/8/8/3k4/8/8/2PP4/3RK3 w - - 0 1"});
    EXPECT_NE(outside.status, 0);
    const ToolRun empty = runTool("tbprobe", VARDEK_BIN, {"-tbprobe", "/nonexistent", "8/8/8/4k3/8/8/8/R3K3 w - - 0 1"});
    EXPECT_NE(empty.status, 0);
}

namespace {

bool isTablebaseWin(int score) { return score >= TB_WIN_BOUND && score < MATE_BOUND; }

// A won KRvK: its score is a tablebase win from the first iteration on, and
// the tables were consulted.
void expectTablebaseWinAtOnce(int threads) {
    auto b = makeBoard("8/8/8/4k3/8/8/8/R3K3 w - - 0 1");
    REQUIRE_TABLES(*b);
    b->setThreads(threads);
    searchToDepth(*b, 6);
    ASSERT_FALSE(b->thinks.empty());
    EXPECT_TRUE(isTablebaseWin(b->thinks.front().score)) << b->thinks.front().score;
    EXPECT_TRUE(isTablebaseWin(b->lastThink().score)) << b->lastThink().score;
    EXPECT_GT(b->tablebaseHits(), 0u);
}

}  // namespace

TEST(TablebaseSearch, WonPositionScoresATablebaseWinAtOnce) { expectTablebaseWinAtOnce(1); }

TEST(TablebaseThreadedSearch, WonPositionScoresATablebaseWinWithTwoThreads) { expectTablebaseWinAtOnce(2); }

TEST(TablebaseSearch, CaptureIntoATableIsScoredByIt) {
    // Five pieces: taking the knight leaves a won KRPvK that the tables know.
    auto b = makeBoard("8/8/8/3k4/8/P7/3n4/3RK3 w - - 0 1");
    REQUIRE_TABLES(*b);
    searchToDepth(*b, 4);
    EXPECT_EQ(moveText(b->lastThink().first).substr(2), "d2");  // the rook or the king takes
    EXPECT_TRUE(isTablebaseWin(b->lastThink().score)) << b->lastThink().score;
    EXPECT_GT(b->tablebaseHits(), 0u);
}

TEST(TablebaseSearch, WithoutTablesNothingIsProbed) {
    auto b = makeBoard("8/8/8/4k3/8/8/8/R3K3 w - - 0 1");
    b->setSyzygyPath("");
    searchToDepth(*b, 4);
    EXPECT_EQ(b->tablebaseHits(), 0u);
    EXPECT_FALSE(isTablebaseWin(b->lastThink().score));
}

namespace {

// Self-play from `fen` with short searches: the game must end in mate with
// the fifty-move counter never reaching its limit.
void expectConversion(const char* fen) {
    auto b = makeBoard(fen);
    REQUIRE_TABLES(*b);
    constexpr int MAX_GAME_PLIES = 300;
    constexpr int FIFTY_MOVES = 100;
    for (int ply = 0; ply < MAX_GAME_PLIES; ply++) {
        b->search.limits = SearchLimits::ofDepth(4);
        if (b->computerPlay(b->search.limits) == STOP_NONE) break;  // no legal move
        ASSERT_LT(int(b->node.halfMoveClock), FIFTY_MOVES) << fen << " after ply " << ply;
    }
    EXPECT_EQ(b->countLegalMoves(), 0) << fen;
    EXPECT_TRUE(b->node.inCheck()) << fen << ": the game should end in mate";
}

}  // namespace

TEST(TablebaseSlowGames, WinsAreConvertedWithinFiftyMoves) {
    expectConversion("8/8/8/4k3/8/8/8/3QK3 w - - 0 1");  // KQvK
    expectConversion("8/8/8/3k4/8/8/8/R3K3 w - - 0 1");  // KRvK, far from mate
    expectConversion("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");  // KPvK
}

namespace {

// Stockfish (with the same tables) plays the side that cannot win; Vardek,
// at short searches, must keep the position drawn until the game ends.
void expectDrawHeld(const char* fen, int plies) {
    auto b = makeBoard(fen);
    REQUIRE_TABLES(*b);
    if (!programExists(STOCKFISH)) GTEST_SKIP() << "no stockfish";
    EngineProcess sf;
    ASSERT_TRUE(sf.start(STOCKFISH));
    sf.send("uci");
    sf.send("setoption name SyzygyPath value " + tables);
    sf.send("isready");
    std::string line;
    while (sf.readLine(line, 10000) && line != "readyok") {
    }
    std::string moves;
    const bool vardekSide = b->node.side;  // Vardek moves first
    for (int ply = 0; ply < plies; ply++) {
        if (b->countLegalMoves() == 0 || b->node.halfMoveClock >= 100) break;
        if (bool(b->node.side) == vardekSide) {
            b->search.limits = SearchLimits::ofDepth(5);
            b->computerPlay(b->search.limits);
            moves += ' ';
            moves += moveText(b->node.undo[b->node.undoCount - 1].move);
        } else {
            sf.send(std::string("position fen ") + fen + " moves" + moves);
            sf.send("go movetime 50");
            std::string best;
            while (sf.readLine(line, 10000))
                if (line.rfind("bestmove ", 0) == 0) {
                    best = line.substr(9, line.find(' ', 9) - 9);
                    break;
                }
            ASSERT_FALSE(best.empty());
            ChessMove m = findMove(*b, best.c_str());
            ASSERT_FALSE(m.isEmpty());
            b->playMove(m);
            moves += " " + best;
        }
        // Never a position the tables call lost for Vardek.
        int wdl = 0, dtz = 0;
        if (b->probeTablebases(wdl, dtz)) {
            const int vardekWdl = bool(b->node.side) == vardekSide ? wdl : -wdl;
            ASSERT_GE(vardekWdl, -1) << fen << " moves" << moves;
        }
    }
    sf.send("quit");
    sf.wait(5000);
}

}  // namespace

TEST(TablebaseSlowGames, DrawsAreHeldAgainstStockfish) {
    expectDrawHeld("8/8/8/8/8/4k3/4P3/4K3 b - - 0 1", 60);   // KPvK, the defender to move
    expectDrawHeld("8/8/2n5/3k4/8/8/8/R3K3 b - - 0 1", 60);  // KRvKN, the knight's side
}
