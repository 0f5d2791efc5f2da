// What the engine answers when a search ends, seen through its pipes as a GUI
// sees it: the move played after a cut, the order of several lines, analysis
// and pondering that wait for the interface, and the search signature.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/EngineProcess.h"
#include "support/ToolRun.h"

namespace {

constexpr int WAIT_MS = 20000;
// Bench total node count at the default depth. It changes only when search
// behaviour does; such a change updates it knowingly.
constexpr unsigned long long BENCH_SIGNATURE = 369753ULL;

const char* const RUY_LOPEZ = "position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6";
const char* const QUEENS_GAMBIT = "position fen r1bq1rk1/pp2bppp/2n1pn2/2pp4/2PP4/2N1PN2/PP2BPPP/R1BQ1RK1 w - - 0 1";
const char* const MATE_IN_TWO = "position fen 2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1";
const char* const BACK_RANK_MATE = "position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The value after `key` in an info line, "" when absent.
std::string field(const std::string& line, const std::string& key) {
    std::vector<std::string> w = words(line);
    for (std::size_t i = 0; i + 1 < w.size(); i++)
        if (w[i] == key) return w[i + 1];
    return "";
}

class Uci {
public:
    Uci() {
        started = engine.start(VARDEK_BIN);
        if (started) {
            engine.send("uci");
            ok = engine.waitFor("uciok", WAIT_MS);
        }
    }
    ~Uci() {
        if (engine.running()) {
            engine.send("quit");
            engine.wait(WAIT_MS);
        }
    }
    void send(const std::string& line) { engine.send(line); }
    // The lines up to the first one starting with prefix (included); empty on time-out.
    std::vector<std::string> until(const std::string& prefix, int timeoutMs = WAIT_MS) {
        std::vector<std::string> seen;
        if (!engine.waitFor(prefix, timeoutMs, nullptr, &seen)) seen.clear();
        return seen;
    }
    EngineProcess engine;
    bool started = false;
    bool ok = false;
};

std::string bestmoveOf(const std::vector<std::string>& lines) {
    if (lines.empty() || !startsWith(lines.back(), "bestmove ")) return "";
    return words(lines.back())[1];
}

// First move of the last line of thinking.
std::string lastShownMove(const std::vector<std::string>& lines) {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (startsWith(*it, "info ") && it->find(" pv ") != std::string::npos) return field(*it, "pv");
    return "";
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Searches cut by "stop", a short clock or a small budget: the move played is
// the one the search shows last, never the first move generated (here a
// knight that is lost at once).
TEST(SearchResultsE2E, CutSearchPlaysItsBestMove) {
    struct Case {
        const char* position;
        const char* go;
        int stopAfterMs;  // < 0: the search ends by its own limit
        const char* blunder;
    } cases[] = {
        {RUY_LOPEZ, "go depth 40", 300, "f3e5"},
        {RUY_LOPEZ, "go depth 40", 700, "f3e5"},
        {RUY_LOPEZ, "go infinite", 1100, "f3e5"},
        {QUEENS_GAMBIT, "go movetime 1", -1, "c3d5"},
        {QUEENS_GAMBIT, "go wtime 20 btime 20", -1, "c3d5"},
        {QUEENS_GAMBIT, "go nodes 500", -1, "c3d5"},
        {QUEENS_GAMBIT, "go nodes 30000", -1, "c3d5"},
    };
    for (const Case& c : cases) {
        Uci u;
        ASSERT_TRUE(u.ok);
        u.send(c.position);
        u.send(c.go);
        if (c.stopAfterMs >= 0) {
            sleepMs(c.stopAfterMs);
            u.send("stop");
        }
        std::vector<std::string> lines = u.until("bestmove");
        const std::string best = bestmoveOf(lines);
        ASSERT_NE(best, "") << c.go;
        EXPECT_NE(best, c.blunder) << c.go << " stop " << c.stopAfterMs;
        EXPECT_EQ(best, lastShownMove(lines)) << c.go << " stop " << c.stopAfterMs;
    }
}

// Several lines: each depth lists them best first, and the move played is
// line 1's. A slow build also shows bounds as the lines fail high or low.
TEST(SearchResultsE2E, MultiPVPlaysTheBestLine) {
    for (int lines : {2, 4}) {
        Uci u;
        ASSERT_TRUE(u.ok);
        u.send("setoption name MultiPV value " + std::to_string(lines));
        u.send(MATE_IN_TWO);
        u.send("go depth 10");
        std::vector<std::string> seen = u.until("bestmove");
        ASSERT_EQ(bestmoveOf(seen), "g3g6") << lines;
        std::string firstOfDepth;
        int lastDepth = 0, lastRank = 0;
        bool lastMate = true;
        int lastScore = 0;
        int mateDepth = 0;  // once line 1 holds the mate, it takes it first at every depth
        for (const std::string& l : seen) {
            if (!startsWith(l, "info multipv ")) continue;
            const int depth = std::stoi(field(l, "depth"));
            const int rank = std::stoi(field(l, "multipv"));
            if (l.find("bound ") != std::string::npos) {
                if (rank > 1 && mateDepth > 0 && depth > mateDepth) {
                    EXPECT_NE(field(l, "pv"), "g3g6") << l;
                }
                continue;
            }
            if (rank == 1 && mateDepth == 0 && field(l, "pv") == "g3g6") mateDepth = depth;
            const bool mate = field(l, "score") == "mate";
            const std::vector<std::string> w = words(l);
            int score = 0;
            for (std::size_t i = 0; i + 2 < w.size(); i++)
                if (w[i] == "score") score = std::stoi(w[i + 2]);
            if (depth != lastDepth) {
                EXPECT_EQ(rank, 1) << l;
                lastDepth = depth;
            } else {
                EXPECT_EQ(rank, lastRank + 1) << l;
                // Mates for us come first, then the others by score.
                EXPECT_TRUE(lastMate || (!mate && score <= lastScore)) << l;
            }
            if (rank == 1 && depth == 10) {
                EXPECT_EQ(field(l, "pv"), "g3g6") << l;
            }
            lastRank = rank;
            lastMate = mate && score > 0;
            lastScore = score;
        }
        EXPECT_EQ(lastRank, lines);
    }
    // A single legal move still makes one line. With helpers the depth may
    // come from one of them before the main worker has shown every depth.
    Uci u;
    ASSERT_TRUE(u.ok);
    u.send("setoption name MultiPV value 3");
    u.send("position fen 7k/8/8/8/8/8/2r5/K7 w - - 0 1");
    u.send("go depth 3");
    std::vector<std::string> seen = u.until("bestmove");
    EXPECT_EQ(bestmoveOf(seen), "a1b1");
    std::string last;
    for (const std::string& l : seen) {
        if (!startsWith(l, "info multipv")) continue;
        EXPECT_TRUE(startsWith(l, "info multipv 1 depth")) << l;
        last = l;
    }
    EXPECT_TRUE(startsWith(last, "info multipv 1 depth 3 ")) << last;
}

// Infinite and ponder searches that have nothing left to search wait, without
// a bestmove, until the interface ends them.
TEST(SearchResultsE2E, AnalysisAndPonderingWaitForTheInterface) {
    struct Case {
        std::vector<std::string> start;
        const char* end;
    } cases[] = {
        {{BACK_RANK_MATE, "go infinite"}, "stop"},
        {{"position startpos", "go infinite"}, "stop"},  // never ends by itself either
        {{"setoption name Ponder value true", std::string(BACK_RANK_MATE) + " moves d1d2 h7h6", "go ponder wtime 60000 btime 60000"},
         "ponderhit"},
        {{"setoption name Ponder value true", std::string(BACK_RANK_MATE) + " moves d1d2 h7h6", "go ponder wtime 60000 btime 60000"},
         "stop"},
    };
    for (const Case& c : cases) {
        Uci u;
        ASSERT_TRUE(u.ok);
        for (const std::string& l : c.start) u.send(l);
        sleepMs(1500);
        u.send("isready");
        std::vector<std::string> before = u.until("readyok");
        ASSERT_FALSE(before.empty()) << c.start.back();
        for (const std::string& l : before) EXPECT_FALSE(startsWith(l, "bestmove")) << c.start.back() << ": " << l;
        u.send(c.end);
        EXPECT_NE(bestmoveOf(u.until("bestmove")), "") << c.start.back() << " " << c.end;
    }
}

// A timed search stops deepening once it has proven a mate within its depth;
// with helpers too, whose deeper lines must not replace the proven one.
TEST(SearchResultsE2E, ProvenMateEndsATimedSearch) {
    for (const char* threads : {"1", "2"}) {
        Uci u;
        ASSERT_TRUE(u.ok);
        u.send(std::string("setoption name Threads value ") + threads);
        u.send(BACK_RANK_MATE);
        u.send("go movetime 3000");
        std::vector<std::string> seen = u.until("bestmove");
        EXPECT_EQ(bestmoveOf(seen), "d1d8") << threads;
        int deepest = 0;
        for (const std::string& l : seen)
            if (startsWith(l, "info depth ")) deepest = std::max(deepest, std::stoi(field(l, "depth")));
        EXPECT_EQ(deepest, 1) << threads;
    }
}

// Processor time the child has used, in clock ticks.
long cpuTicks(pid_t pid) {
    FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return -1;
    char buf[1024] = {};
    std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    std::string s(buf, n);
    std::istringstream in(s.substr(s.rfind(')') + 2));
    std::vector<std::string> w;
    for (std::string x; in >> x;) w.push_back(x);
    return w.size() > 12 ? std::stol(w[11]) + std::stol(w[12]) : -1;
}

// xboard: "?" moves at once with a searched move of the side to move, and
// "result" ends pondering without a move and leaves the processor idle.
TEST(SearchResultsE2E, XboardMoveNowAndResult) {
    {
        EngineProcess e;
        ASSERT_TRUE(e.start(VARDEK_BIN));
        for (const char* l : {"xboard", "new", "force", "e2e4", "sd 30", "go"}) e.send(l);
        sleepMs(500);
        e.send("?");
        std::string move;
        ASSERT_TRUE(e.waitFor("move ", WAIT_MS, &move));
        EXPECT_NE(move, "move e2e4");
        EXPECT_TRUE(move.size() >= 9 && (move[6] == '7' || move[6] == '8')) << move << ": not a black move";
        e.send("quit");
        EXPECT_EQ(e.wait(WAIT_MS) >= 0, true);
    }
    EngineProcess e;
    ASSERT_TRUE(e.start(VARDEK_BIN));
    for (const char* l : {"xboard", "new", "hard", "level 0 0:20 0", "e2e4"}) e.send(l);
    ASSERT_TRUE(e.waitFor("Hint: ", WAIT_MS));
    e.send("result 1-0 {White resigns}");
    e.send("ping 1");
    std::vector<std::string> seen;
    ASSERT_TRUE(e.waitFor("pong 1", WAIT_MS, nullptr, &seen));
    for (const std::string& l : seen) EXPECT_FALSE(startsWith(l, "move ")) << l;
    const long before = cpuTicks(e.pid());
    sleepMs(1000);
    const long after = cpuTicks(e.pid());
    ASSERT_GE(before, 0);
    EXPECT_LT(after - before, 20) << "still searching after the result";
    e.send("quit");
    e.wait(WAIT_MS);
}

// The signature: both builds search the same tree.
TEST(BenchSignature, SlowBothBuildsAgree) {
    for (const char* program : {VARDEK_BIN, VARDEK_POPCOUNT_BIN}) {
        ToolRun r = runTool("bench", program, {"-bench"}, 300000);
        EXPECT_EQ(r.status, 0) << program;
        std::istringstream in(r.out);
        std::string line, last;
        int positions = 0;
        while (std::getline(in, line)) {
            if (startsWith(line, "Position ")) positions++;
            if (!line.empty()) last = line;
        }
        EXPECT_EQ(positions, 16) << program;
        std::vector<std::string> w = words(last);
        ASSERT_EQ(w.size(), 4u) << last;
        EXPECT_EQ(w[1], "nodes");
        EXPECT_EQ(w[3], "nps");
        EXPECT_EQ(std::stoull(w[0]), BENCH_SIGNATURE) << program;
    }
}

}  // namespace
