// Both protocols driven by scripts, as GUIs and match managers drive them:
// what must come (within a time bound) and what must not.
//
// A script is a list of steps:
//   "> text"          send the line
//   "~ 300"           wait 300 ms
//   "? a|b 2000"      a line starting with a (or b) must come within 2000 ms
//   "* a|b 2000"      the same for a line that contains a (or b) anywhere
//   "! prefix"        synchronise (isready / ping) and check that no line
//                     starting with prefix came since the previous "?" or "!"
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/EngineProcess.h"

namespace {

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by)) out.push_back(part);
    return out;
}

struct Script {
    const char* name;
    std::vector<std::string> steps;
};

void runScript(const Script& s, bool uci) {
    SCOPED_TRACE(s.name);
    EngineProcess e;
    ASSERT_TRUE(e.start(VARDEK_BIN));
    std::vector<std::string> since;  // lines read since the last "!" check
    int pings = 0;
    for (const std::string& step : s.steps) {
        const std::string arg = step.substr(2);
        if (step[0] == '>') {
            ASSERT_TRUE(e.send(arg)) << arg;
        } else if (step[0] == '~') {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(arg)));
        } else if (step[0] == '?' || step[0] == '*') {
            const bool anywhere = step[0] == '*';
            const std::size_t blank = arg.rfind(' ');
            const std::vector<std::string> wanted = split(arg.substr(0, blank), '|');
            const long long end = monotonicMs() + std::stoll(arg.substr(blank + 1));
            bool found = false;
            std::string line;
            while (!found && monotonicMs() < end && e.readLine(line, int(end - monotonicMs()))) {
                since.push_back(line);
                for (const std::string& w : wanted)
                    found = found || (anywhere ? line.find(w) != std::string::npos : startsWith(line, w));
            }
            ASSERT_TRUE(found) << "no " << arg.substr(0, blank) << " in time (" << step << ")";
            since.clear();  // the awaited line and those before it are accounted for
        } else if (step[0] == '!') {
            const std::string reply = uci ? "readyok" : "pong " + std::to_string(++pings);
            e.send(uci ? "isready" : "ping " + std::to_string(pings));
            std::vector<std::string> seen;
            ASSERT_TRUE(e.waitFor(reply, 20000, nullptr, &seen)) << "no " << reply;
            since.insert(since.end(), seen.begin(), seen.end());
            for (const std::string& l : since) EXPECT_FALSE(startsWith(l, arg)) << "unexpected: " << l;
            since.clear();
        }
    }
    e.send("quit");
    EXPECT_GE(e.wait(20000), 0) << "still running after quit";
}

const char* const QGD = "position fen r1bq1rk1/pp2bppp/2n1pn2/2pp4/2PP4/2N1PN2/PP2BPPP/R1BQ1RK1 w - - 0 1";

// A GUI starts the clock only once the engine has answered uci; a sanitized
// build takes most of a second to set up its tables before that answer.
const char* const UCIOK = "? uciok 20000";

TEST(ProtocolScriptE2E, Uci) {
    const Script scripts[] = {
        {"a depth with the clock: the clock still holds",
         {"> uci", UCIOK, "> position startpos", "> go wtime 1000 btime 1000 depth 30", "? bestmove 900"}},
        {"nodes and movetime with the clock",
         {"> uci", UCIOK, "> position startpos", "> go wtime 100000 btime 100000 movetime 200", "? bestmove 1500",
          "> go wtime 100000 btime 100000 nodes 2000", "? bestmove 1500"}},
        {"searchmoves restricts the root",
         {"> uci", "> position startpos", "> go depth 5 searchmoves a2a3 h2h3", "? bestmove a2a3|bestmove h2h3 20000",
          "> go depth 3 searchmoves e2e5 zz", "? bestmove 20000"}},
        {"a bare go searches until stop",
         {"> uci", "> position startpos", "> go", "~ 500", "! bestmove", "> stop", "? bestmove 2000", "! bestmove"}},
        {"go ponder ponders without the Ponder option",
         {"> uci", "> position startpos moves e2e4 e7e5", "> go ponder wtime 60000 btime 60000", "~ 800", "! bestmove",
          "> ponderhit", "? bestmove 20000", "! bestmove"}},
        {"setoption never starts a search",
         {"> uci", "> setoption name Ponder value true", "> position startpos moves e2e4 e7e5",
          "> go ponder wtime 60000 btime 60000", "~ 300", "> stop", "? bestmove 2000",
          "> setoption name Ponder value true", "> position startpos moves e2e4 e7e5 g1f3", "~ 300", "! bestmove"}},
        // Like any other line, it waits for the search's end: an infinite
        // search still ends on "stop" only.
        {"ucinewgame during a search waits for stop: one bestmove, then a new game",
         {"> uci", "> position startpos", "> go infinite", "~ 300", "> ucinewgame", "~ 300", "! bestmove", "> stop",
          "? bestmove 2000", "! bestmove", "> position startpos", "> go depth 2", "? bestmove 20000", "! bestmove"}},
        {"hashfull comes with the thinking",
         {"> uci", "> position startpos", "> go depth 6", "? info hashfull 20000", "? bestmove 20000"}},
        {"a cutechess-style game",
         {"> uci", "? uciok 2000", "> setoption name Ponder value true", "> ucinewgame", "> isready", "? readyok 5000",
          "> position startpos moves e2e4", "> go wtime 3000 btime 3000 winc 50 binc 50 depth 12",
          "? bestmove 3000", "> position startpos moves e2e4 e7e5 g1f3",
          "> go ponder wtime 2900 btime 2950 winc 50 binc 50", "~ 200", "> ponderhit", "? bestmove 3000",
          "> position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4", "> go ponder wtime 2800 btime 2900", "~ 100",
          "> stop", "? bestmove 2000", "! bestmove"}},
        // A fresh engine answers the second go in some 0.5 s; a 30 s
        // increment left over from the first would make it 5 s.
        {"each go takes only the limits it carries",
         {"> uci", UCIOK, "> position startpos", "> go wtime 10000 btime 10000 winc 30000 binc 30000", "? bestmove 8000",
          "> position startpos", "> go wtime 10000 btime 10000", "? bestmove 2000"}},
        {"without its own clock the side to move moves at once",
         {"> uci", UCIOK, "> position startpos moves e2e4", "> go wtime 60000", "? bestmove 1000",
          "> position startpos", "> go btime 60000 binc 0", "? bestmove 1000"}},
        {"go mate without a mate that short waits for stop",
         // A slow build may need seconds to see the mate in two; either king move gives it.
         {"> uci", "> position fen k7/8/2K5/8/8/8/8/7R w - - 0 1", "> go mate 1", "* score mate 2 20000", "~ 500",
          "! bestmove", "> stop", "? bestmove c6b6|bestmove c6c7 2000", "! bestmove"}},
        {"go infinite without a legal move waits for stop",
         {"> uci", "> position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "> go infinite", "~ 300", "! bestmove",
          "> stop", "? bestmove 0000 2000", "! bestmove"}},
        // readyok comes at once; the option waits for the search's end and
        // applies to the next search, never lost.
        {"an option set during a search applies to the next one, and isready answers at once",
         {"> uci", UCIOK, "> position startpos", "> go infinite", "~ 300", "> setoption name MultiPV value 2", "> isready",
          "? readyok 1000", "> stop", "? bestmove 2000", "> go depth 3", "? info multipv 2 5000",
          "? bestmove 5000"}},
        {"the first line may have blanks around the word",
         {"> \t uci ", "? uciok 5000", "> position startpos", "> go depth 1", "? bestmove 5000"}},
        {"the protocol word in capitals",
         {"> UCI", "? uciok 5000", "! bestmove"}},
    };
    for (const Script& s : scripts) runScript(s, true);
}

TEST(ProtocolScriptE2E, Xboard) {
    const Script scripts[] = {
        {"time is our clock, not otim",
         {"> xboard", "> new", "> level 0 5 0", "> force", "> e2e4", "> time 20", "> otim 30000", "> go",
          "? move 900"}},
        {"an overdrawn clock moves at once",
         {"> xboard", "> new", "> level 0 5 0", "> time -5", "> otim 30000", "> go", "? move 900"}},
        {"sd caps a clock, it does not replace it",
         {"> xboard", "> new", "> level 0 0:01 0", "> sd 64", "> go", "? move 900"}},
        {"st caps a clock",
         {"> xboard", "> new", "> level 0 60 0", "> st 1", "> go", "? move 2500"}},
        {"force ends the search without a move",
         {"> xboard", "> new", "> level 0 5 0", "> go", "~ 300", "> force", "~ 300", "! move"}},
        {"force while pondering: no move, no pondering",
         {"> xboard", "> new", "> hard", "> level 0 0:20 0", "> e2e4", "? Hint: 20000", "> force", "~ 300", "! move",
          "> e7e5", "~ 300", "! move"}},
        // Our move lets the opponent stalemate us; the pondering cycle must
        // still take either reply.
        {"pondering on a reply that ends the game, another reply comes",
         {"> xboard", "> new", "> hard", "> level 0 0:10 0", "> setboard 8/8/2p5/8/1P6/3k2pp/5p2/5K2 w - - 0 69",
          "> go", "? Hint: 20000", "> d3e3", "? move 5000", "! Illegal"}},
        {"pondering on a reply that ends the game, that reply comes",
         {"> xboard", "> new", "> hard", "> level 0 0:10 0", "> setboard 8/8/2p5/8/1P6/3k2pp/5p2/5K2 w - - 0 69",
          "> go", "? Hint: c6b5 20000", "> c6b5", "~ 300", "! Illegal", "> printFEN",
          "? 8/8/8/1p6/8/3k2pp/5p2/5K2 w - - 0 70 2000"}},
        {"hint names the reply the engine expects to its move, once it has moved",
         {"> xboard", "> protover 2", "> new", "> hint", "! Hint", "> sd 3", "> e2e4", "? move 20000", "> hint",
          "? Hint: 2000"}},
        {"the features answer protover 2",
         {"> xboard", "! feature", "> protover 2", "? feature setboard=1 2000"}},
        {"the first line may have blanks and capitals",
         {"> \tXBoard ", "> protover 2", "? feature 5000"}},
        {"result ends play until new",
         {"> xboard", "> new", "> level 0 0:20 0", "> e2e4", "? move 20000", "> result 1-0 {resigns}", "> d2d4",
          "~ 500", "! move", "> new", "> level 0 0:20 0", "> e2e4", "? move 20000"}},
    };
    for (const Script& s : scripts) runScript(s, false);
}

}  // namespace
