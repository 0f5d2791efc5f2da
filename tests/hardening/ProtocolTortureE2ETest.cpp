// Hostile sessions in both protocols: empty, overlong and binary lines, bad
// positions, illegal and malformed moves, negative and huge numbers, commands
// out of order and during searches. The engine must keep answering and end
// cleanly on "quit"; under the sanitized build any memory fault ends it with
// another status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineProcess.h"

namespace {

constexpr int WAIT_MS = 60000;  // the sanitized build on a loaded machine is slow
const std::string HUGE_NUMBER = "99999999999999999999999";

// Lines that neither protocol can make sense of.
std::vector<std::string> garbageLines() {
    std::string binary;
    for (int c = 1; c < 256; c++)
        if (c != '\n') binary += char(c);
    return {"",
            "   ",
            "\t\t",
            std::string(200000, 'x'),
            "position " + std::string(70000, 'e'),
            binary,
            std::string("\x00\x01garbage", 9),
            "\xff\xfe\xfd",
            "-1",
            HUGE_NUMBER,
            "e2e4e2e4e2e4e2e4e2e4e2e4e2e4e2e4e2e4e2e4e2e4e2e4"};
}

// A game far longer than any record: knights out and back, 3000 times.
std::string knightDance(int times) {
    std::string moves;
    for (int i = 0; i < times; i++) moves += " g1f3 g8f6 f3g1 f6g8";
    return moves;
}

class Session {
public:
    explicit Session(const char* protocol) {
        started = engine.start(VARDEK_BIN);
        EXPECT_TRUE(started);
        send(protocol);
    }
    void send(const std::string& line) { EXPECT_TRUE(engine.send(line)) << line.substr(0, 80); }
    void sendAll(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) send(line);
    }
    bool waitFor(const std::string& prefix, std::vector<std::string>* seen = nullptr) {
        return engine.waitFor(prefix, WAIT_MS, nullptr, seen);
    }
    void quitCleanly() {
        send("quit");
        EXPECT_EQ(engine.wait(WAIT_MS), 0) << "the engine did not end cleanly on quit";
    }
    EngineProcess engine;
    bool started = false;
};

size_t countStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    size_t n = 0;
    for (const std::string& line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0) n++;
    return n;
}

TEST(ProtocolTortureE2E, UciSurvivesHostileLinesAndQuits) {
    Session s("uci");
    ASSERT_TRUE(s.started);
    ASSERT_TRUE(s.waitFor("uciok"));

    // Out of order before any position, and garbage.
    s.sendAll({"ponderhit", "stop", "ucinewgame", "debug on"});
    s.sendAll(garbageLines());
    s.send("isready");
    ASSERT_TRUE(s.waitFor("readyok")) << "no answer after garbage";

    // Bad positions and moves, options with bad values.
    s.sendAll({"position", "position fen", "position fen garbage", "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
               "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8/8/8 w KQkq - 0 1",
               "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - " + HUGE_NUMBER + " -5",
               "position startpos moves e2e5 zz e7e5", "position startpos moves e7e5", "position startpos moves",
               "position startpos moves e2e4 e7e5 e1e2 e8e7 e2e1q a7a8q e4e5e6",
               "position startpos moves" + knightDance(3000), "setoption", "setoption name",
               "setoption name Hash value -1", "setoption name Hash value " + HUGE_NUMBER,
               "setoption name Hash value 4", "setoption name MultiPV value -3",
               "setoption name MultiPV value " + HUGE_NUMBER, "setoption name MultiPV value 1",
               "setoption name Book File value /nonexistent/dir/book.bin", "setoption name OwnBook value true",
               "setoption name Clear Hash", "setoption name Nonsense value 3", "perft -1", "perft x", "divide -7"});
    s.send("isready");
    ASSERT_TRUE(s.waitFor("readyok")) << "no answer after bad positions and options";

    // Searches with bad limits: every "go" is owed a bestmove.
    std::vector<std::string> seen;
    const std::vector<std::string> goes = {
        "go depth -1", "go depth 0", "go nodes -5", "go nodes 1", "go wtime -1000 btime -1000",
        "go wtime 0 btime 0 winc -5 binc -5", "go movestogo 0 wtime 100 btime 100",
        "go movestogo -3 wtime 100 btime 100", "go depth 2 searchmoves zz e9e9 e2e4", "go mate -1 depth 2",
        "go depth " + HUGE_NUMBER.substr(0, 6) + " nodes 200"};
    s.send("position startpos");
    for (const std::string& go : goes) s.send(go);
    s.send("isready");
    ASSERT_TRUE(s.waitFor("readyok", &seen));
    // A search may print its bestmove just after readyok; wait for each owed one.
    size_t bestmoves = countStartingWith(seen, "bestmove");
    while (bestmoves < goes.size() && s.waitFor("bestmove")) bestmoves++;
    EXPECT_EQ(bestmoves, goes.size());

    // Commands during an open-ended search, then its stop.
    s.send("position startpos moves e2e4");
    s.send("go infinite");
    s.sendAll(garbageLines());
    s.sendAll({"position fen garbage", "setoption name Hash value 1", "ucinewgame", "ponderhit", "uci",
               "go movetime " + HUGE_NUMBER, "position startpos moves a2a5"});
    s.send("isready");
    s.send("stop");
    ASSERT_TRUE(s.waitFor("bestmove"));
    s.send("stop");
    s.send("isready");
    ASSERT_TRUE(s.waitFor("readyok"));

    // A ponder search left hanging when the session ends.
    s.sendAll({"setoption name Ponder value true", "position startpos", "go ponder wtime 500 btime 500"});
    s.quitCleanly();
}

TEST(ProtocolTortureE2E, XboardSurvivesHostileLinesAndQuits) {
    Session s("xboard");
    ASSERT_TRUE(s.started);
    int ping = 0;
    auto sync = [&](const char* what) {
        ping++;
        s.send("ping " + std::to_string(ping));
        EXPECT_TRUE(s.waitFor("pong " + std::to_string(ping))) << "no answer after " << what;
    };
    s.send("protover 2");
    // Out of order: moves, takebacks and results before a game.
    s.sendAll({"undo", "remove", "undo", "result 1-0 {early}", "?", "exit", ".", "force"});
    s.sendAll(garbageLines());
    sync("garbage");

    // Bad positions, illegal and malformed moves, bad numbers.
    s.sendAll({"new", "force", "setboard", "setboard garbage", "setboard 8/8/8/8/8/8/8/8 w - - 0 1",
               "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8/8/8 w KQkq - 0 1", "e2e5", "usermove e2e5",
               "e9e4", "a7a8q", "e2e4e5", "usermove", "e2e4", "e2e4", "e7e5", "level", "level -1 -1 -1",
               "level " + HUGE_NUMBER + " " + HUGE_NUMBER + " " + HUGE_NUMBER, "level 40 5:99 0", "st -5",
               "st " + HUGE_NUMBER, "sd -1", "sd " + HUGE_NUMBER, "time -100", "otim " + HUGE_NUMBER,
               "memory -5", "memory " + HUGE_NUMBER, "memory 4", "cores 0", "ping -1", "ping " + HUGE_NUMBER,
               "perft -1", "divide x", "name", "rating", "undo", "undo", "undo", "remove", "remove"});
    sync("bad positions and numbers");

    // Searches with odd limits and commands while the engine thinks.
    s.sendAll({"new", "sd 2", "st 1", "go"});
    ASSERT_TRUE(s.waitFor("move "));
    s.sendAll({"new", "level 0 0 0", "time 0", "otim 0", "sd 3", "go"});
    ASSERT_TRUE(s.waitFor("move "));
    s.sendAll({"new", "sd 64", "st 60", "go"});
    s.sendAll(garbageLines());
    // Lines that need the position wait for the search's move; "?" brings it at once.
    s.sendAll({"setboard garbage", "usermove zz", "undo", "sd -1", "level -1 -1 -1"});
    s.send("?");
    sync("commands during a search");

    // Games that the opponent ends by mate and stalemate, pondering on, with
    // moves after the end: the match goes on with the next game.
    s.sendAll({"new", "hard", "setboard rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", "d8h4", "a2a3",
               "e1e2", "go", "new", "setboard 7k/8/5K2/8/8/8/8/6Q1 w - - 0 1", "g1g6", "h8g8", "result 1/2-1/2"});
    sync("games ended by the opponent");
    s.sendAll({"new", "sd 2", "e2e4"});
    ASSERT_TRUE(s.waitFor("move ")) << "no move in the game after";
    s.sendAll({"easy", "force"});

    // Analysis with moves, take-backs and bad lines, left without "exit".
    s.sendAll({"new", "force", "analyze", "e2e4", "undo", "undo", "undo", "setboard garbage", ".", "e9e9",
               "setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1", "bk", "hint", "exit", "analyze", "new"});
    sync("analysis");
    s.sendAll({"hard", "st 30", "go"});
    s.quitCleanly();
}

}  // namespace
