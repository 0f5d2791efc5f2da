// The xboard protocol over pipes: scripted sessions against the built engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "eval/EmbeddedNetwork.h"
#include "support/EngineProcess.h"
#include "support/ScriptCheck.h"

namespace {

// Generous: the sanitized build is several times slower.
constexpr int WAIT_MS = 20000;
#if defined(__SANITIZE_ADDRESS__)
// Unoptimised and instrumented, the engine polls its input too seldom for
// tight timings to mean anything.
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif

const char* FEATURE_LINE =
    "feature setboard=1 myname=\"Vardek 1.6.1 64 bits\" analyze=1 ping=1 draw=0 sigint=0 "
    "variants=\"normal,fischerandom\" smp=1 egt=\"syzygy\" done=1 colors=0";
// Sent before FEATURE_LINE, whose done=1 closes the announcement.
const std::string OPTION_FEATURES[] = {
    "feature option=\"Skill Level -spin 20 0 20\"",
    "feature option=\"UCI_LimitStrength -check 0\"",
    "feature option=\"UCI_Elo -spin 1500 1000 2400\"",
    // The network's options default to the built-in network, when there is one.
    std::string("feature option=\"Use NNUE -check ") + (nnue::embeddedNetwork() ? "1" : "0") + "\"",
    std::string("feature option=\"EvalFile -file ") +
        (nnue::embeddedNetwork() ? nnue::embeddedNetworkName() : "<empty>") + "\"",
};
const char* START_FEN_BOARD = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq";

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// A thinking line: depth score centiseconds nodes variation.
struct Thinking {
    int depth = 0;
    std::string firstMove;
};

bool parseThinking(const std::string& line, Thinking& t) {
    int depth, score, time;
    unsigned long long nodes;
    int used = 0;
    if (std::sscanf(line.c_str(), "%d %d %d %llu %n", &depth, &score, &time, &nodes, &used) != 4) return false;
    t.depth = depth;
    std::string rest = line.substr(std::size_t(used));
    t.firstMove = rest.substr(0, rest.find(' '));
    return true;
}

bool anyMoveLine(const std::vector<std::string>& lines) {
    for (const std::string& l : lines)
        if (startsWith(l, "move ")) return true;
    return false;
}

std::string makeTempDir() {
    char tmpl[] = "/tmp/vardek-xboard-e2e-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    return dir ? dir : "/tmp";
}

// One engine under the xboard protocol, started in a scratch directory whose
// configuration asks for a small table (allocating the default one dominates
// a short session).
class XboardSession {
public:
    XboardSession() : dir(makeTempDir()) {
        if (FILE* f = std::fopen((dir + "/vardek.ini").c_str(), "w")) {
            std::fputs("[Engine]\nHash=16\n", f);
            std::fclose(f);
        }
    }
    ~XboardSession() {
        if (engine.running()) {
            engine.send("quit");
            engine.wait(WAIT_MS);
        }
        std::remove((dir + "/vardek.ini").c_str());
        rmdir(dir.c_str());
    }

    // Starts the program and the protocol as xboard does ("xboard", then
    // "protover 2"); returns the first line after them.
    std::string start() {
        if (!engine.start(VARDEK_BIN, {}, dir)) return "cannot start";
        std::string line;
        if (!engine.readLine(line, WAIT_MS)) return "no banner";
        engine.send("xboard");
        engine.send("protover 2");
        for (const std::string& option : OPTION_FEATURES) {
            if (!engine.readLine(line, WAIT_MS)) return "no answer";
            if (line != option) return line;
        }
        if (!engine.readLine(line, WAIT_MS)) return "no answer";
        return line;
    }

    void send(const std::string& line) { ASSERT_TRUE(engine.send(line)) << line; }

    // Lines printed until the answer to a fresh ping (not included).
    std::vector<std::string> sync() {
        std::string pong = "pong " + std::to_string(++pings);
        engine.send("ping " + std::to_string(pings));
        std::vector<std::string> seen;
        bool found = engine.waitFor(pong, WAIT_MS, nullptr, &seen);
        EXPECT_TRUE(found) << "no " << pong;
        if (found && !seen.empty()) seen.pop_back();
        return seen;
    }

    std::string fen() {
        sync();
        engine.send("printFEN");
        std::string line;
        EXPECT_TRUE(engine.readLine(line, WAIT_MS));
        return line;
    }

    // Waits for the engine's next move; "" when none comes in time.
    std::string waitMove(int timeoutMs, std::vector<std::string>* seen = nullptr) {
        std::string line;
        if (!engine.waitFor("move ", timeoutMs, &line, seen)) return "";
        return line.substr(5);
    }

    std::string waitHint() {
        std::string line;
        if (!engine.waitFor("Hint: ", WAIT_MS, &line)) return "";
        return line.substr(6);
    }

    EngineProcess engine;

private:
    std::string dir;
    int pings = 0;
};

// The position after the moves, as the engine itself prints it.
std::string referenceFen(const std::vector<std::string>& moves, const std::string& setup = "") {
    XboardSession ref;
    ref.start();
    if (!setup.empty()) ref.send("setboard " + setup);
    ref.send("force");
    for (const std::string& m : moves) ref.send(m);
    return ref.fen();
}

// The features answer "protover 2", as CECP has it; "xboard" alone (and a
// version 1 interface) gets none.
TEST(XboardE2E, AnnouncesFeaturesInReplyToProtover) {
    EngineProcess e;
    ASSERT_TRUE(e.start(VARDEK_BIN));
    std::vector<std::string> seen;
    for (const char* line : {"xboard", "ping 1", "protover 1", "ping 2", "protover 2", "ping 3", "accepted setboard",
                             "rejected usermove", "ping 4"})
        e.send(line);
    ASSERT_TRUE(e.waitFor("pong 4", WAIT_MS, nullptr, &seen));
    const std::vector<std::string> expected = {"Vardek 1.6.1 (64 bits) by Jaltemir",
                                               "pong 1",
                                               "pong 2",
                                               OPTION_FEATURES[0],
                                               OPTION_FEATURES[1],
                                               OPTION_FEATURES[2],
                                               OPTION_FEATURES[3],
                                               OPTION_FEATURES[4],
                                               FEATURE_LINE,
                                               "pong 3",
                                               "pong 4"};
    EXPECT_EQ(seen, expected);
    e.send("quit");
    EXPECT_EQ(e.wait(WAIT_MS), 0);
}

// While the engine thinks on its own move the opponent is not on move: its
// move is refused at once and the search goes on; a ping is answered once
// the move is out, as CECP asks.
TEST(XboardE2E, LinesDuringTheEnginesOwnSearch) {
    XboardSession s;
    s.start();
    for (const char* line : {"new", "st 2", "e2e4"}) s.send(line);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    s.send("d2d4");
    s.send("ping 42");
    std::vector<std::string> seen;
    const std::string move = s.waitMove(WAIT_MS, &seen);
    ASSERT_NE(move, "") << "the search goes on after the refused move";
    std::vector<std::string> answers;
    for (const std::string& l : seen)
        if (startsWith(l, "Illegal") || startsWith(l, "pong")) answers.push_back(l);
    EXPECT_EQ(answers, std::vector<std::string>{"Illegal move: d2d4"}) << "no pong before the move";
    std::string next;
    ASSERT_TRUE(s.engine.readLine(next, WAIT_MS));
    EXPECT_EQ(next, "pong 42");
    EXPECT_EQ(s.fen(), referenceFen({"e2e4", move}));

    // "?" still makes the engine move now, with the ping waiting behind it.
    s.send("st 60");
    s.send("go");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    s.send("ping 43");
    s.send("?");
    seen.clear();
    EXPECT_NE(s.waitMove(WAIT_MS, &seen), "");
    for (const std::string& l : seen) EXPECT_FALSE(startsWith(l, "pong")) << l;
    ASSERT_TRUE(s.engine.readLine(next, WAIT_MS));
    EXPECT_EQ(next, "pong 43");
}

// "easy" turns pondering off; the search for the engine's own move goes on.
TEST(XboardE2E, EasyDuringTheEnginesOwnSearchOnlyStopsPondering) {
    XboardSession s;
    s.start();
    for (const char* line : {"new", "hard", "st 60", "e2e4"}) s.send(line);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    s.send("easy");
    for (const std::string& line : s.engine.readAll(1000)) EXPECT_FALSE(startsWith(line, "move ")) << line;
    s.send("?");
    const std::string move = s.waitMove(WAIT_MS);
    ASSERT_NE(move, "");
    // No pondering after it: pondering would announce its expected reply.
    for (const std::string& line : s.sync()) EXPECT_FALSE(startsWith(line, "Hint: ")) << line;
}

TEST(XboardE2E, ForceModePlaysMovesUntilGo) {
    XboardSession s;
    s.start();
    s.send("sd 2");
    s.send("force");
    s.send("e2e4");
    s.send("e7e5");
    EXPECT_FALSE(anyMoveLine(s.sync()));
    EXPECT_TRUE(startsWith(s.fen(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq"));
    s.send("go");
    std::string move = s.waitMove(WAIT_MS);
    ASSERT_NE(move, "");
    EXPECT_EQ(s.fen(), referenceFen({"e2e4", "e7e5", move})) << "the engine played for white";
    // Out of force mode now: an opponent move is answered.
    s.send("b8c6");
    EXPECT_NE(s.waitMove(WAIT_MS), "");
}

TEST(XboardE2E, UndoTakesBackOneMoveAtATime) {
    XboardSession s;
    s.start();
    s.send("force");
    s.send("e2e4");
    s.send("e7e5");
    s.send("undo");
    EXPECT_TRUE(startsWith(s.fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq"));
    s.send("undo");
    EXPECT_TRUE(startsWith(s.fen(), START_FEN_BOARD));
    s.send("undo");  // nothing left to take back
    EXPECT_TRUE(s.sync().empty());
    EXPECT_TRUE(startsWith(s.fen(), START_FEN_BOARD));
}

// Synchronised by a ping.
void runScript(const ScriptCase& c) {
    SCOPED_TRACE(c.what);
    XboardSession s;
    ASSERT_EQ(s.start(), FEATURE_LINE);
    playScript(s, c, WAIT_MS);
}

TEST(XboardE2E, ScriptedSessions) {
    const std::string hugeMove = "e2e4" + std::string(1 << 20, 'x');
    const std::string startFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const ScriptCase cases[] = {
        {"refused moves are answered and leave the position",
         {"force", "e2e5", "e7e5", "e1e2", "e2e4 and some more text", "e2e4qqqq", "e2e9", "Nf3", "O-O", "printFEN"},
         {"Illegal move: e2e5", "Illegal move: e7e5", "Illegal move: e1e2", "Illegal move: e2e4 and some more text",
          "Illegal move: e2e4qqqq", "Illegal move: e2e9", "Illegal move: Nf3", "Illegal move: O-O", literal(startFen)},
         {"Error.*", "move .*"}},
        {"a megabyte line is refused with a short echo",
         {"force", hugeMove, "e2e4", "printFEN"},
         {"Illegal move: " + hugeMove.substr(0, 80),
          literal("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1")},
         {}},
        {"unknown commands",
         {"hello", "xyzzy  1\t2", "Undo", "printFEN"},
         {"Error \\(unknown command\\): hello", "Error \\(unknown command\\): xyzzy 1 2",
          "Error \\(unknown command\\): Undo", literal(startFen)},
         {}},
        {"commands that need no action are answered by nothing",
         {"accepted setboard", "rejected usermove", "name Some Player", "rating 2100 1800",
          "ics freechess.org", "computer", "random", "variant normal", "easy", "hard", "post", "nopost",
          "level 40 5 0", "st 5", "sd 3", "time 6000", "otim 6000", "hint", "draw", "white", "black",
          "result 1-0 {White mates}", "result *", "nps 10000", "memory 64", "cores 1", "egtpath syzygy /tmp",
          "option Resign=0", "pause", "resume", "playother", "edit", "#", "Pe4", "c", "pe5", ".", ".", "exit",
          "?", "undo", "remove", "setboard " + startFen, "force", "new", "random"},
         {},
         {".*"}},
        {"blanks and tabs between and around words",
         {"  force ", "e2e4\t", "\t e7e5  ", "usermove  g1f3", "ping\t\t5", "printFEN"},
         {"pong 5", literal("rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2")},
         {"Error.*", "Illegal.*"}},
        {"remove takes back two plies, undo one",
         {"force", "e2e4", "e7e5", "g1f3", "b8c6", "remove", "printFEN", "undo", "printFEN", "remove", "printFEN",
          "e2e4", "printFEN"},
         {literal("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2"),
          literal("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"),
          literal(startFen),  // only one ply was left: it goes
          literal("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1")},
         {"move .*", "Error.*"}},
        {"remove after the engine's move gives the opponent its move again",
         {"sd 2", "e2e4", "remove", "printFEN", "d2d4"},
         {"move .*", literal(startFen), "move .*"},
         {"Illegal.*", "Error.*"}},
        {"the move number counts full moves",
         {"force", "e2e4", "g8f6", "printFEN", "setboard 4k3/8/8/8/8/8/8/4K3 b - - 7 37", "e8e7", "printFEN"},
         {literal("rnbqkb1r/pppppppp/5n2/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 1 2"),
          literal("8/4k3/8/8/8/8/8/4K3 w - - 8 38")},
         {}},
        {"a mate the engine gives is posted as 100000 + moves",
         {"setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "post", "sd 3", "go"},
         {"\\d+ 100001 \\d+ \\d+ a1a8", "move a1a8"},
         {"\\d+ 3\\d{4} .*"}},
        {"an opponent move while the engine thinks on its own is refused, and the move still comes",
         {"st 1", "e2e4", "d2d4"},
         {"Illegal move: d2d4", "move [a-h][78][a-h][56]"},
         {}},
        {"a ping while the engine thinks on its own move is answered after the move",
         {"st 1", "e2e4", "ping 7"},
         {"move [a-h][78][a-h][56]", "pong 7"},  // in this order
         {}},
        {"bk without a book says so, in lines that start with a blank and end with an empty one",
         {"bk"},
         {" no book moves", ""},
         {}},
        // Game ends by rule are claimed in CECP's form, and no move follows.
        {"the engine's move mates: claimed",
         {"setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "sd 3", "go"},
         {"move a1a8", literal("1-0 {White mates}")},
         {"Hint.*"}},
        {"black's move mates: claimed",
         {"setboard k7/8/8/8/8/r7/1r6/7K b - - 0 1", "sd 3", "go"},
         {"move a3a1", literal("0-1 {Black mates}")},
         {}},
        // White's only move is the king's step a1a2, into the same position a third time.
        {"promotions in capitals are played, bare or after usermove",
         {"setboard 8/P7/8/8/8/8/8/k6K w - - 0 1", "force", "a7a8Q", "printFEN", "setboard 8/P7/8/8/8/8/8/k6K w - - 0 1",
          "usermove a7a8N", "printFEN"},
         {literal("Q7/8/8/8/8/8/8/k6K b - - 0 1"), literal("N7/8/8/8/8/8/8/k6K b - - 0 1")},
         {"Illegal.*", "Error.*", "move .*"}},
        {"go when mated claims the result",
         {"setboard 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "go"},
         {literal("1-0 {White mates}")},
         {"move .*"}},
        {"go when stalemated claims the draw",
         {"setboard 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go"},
         {literal("1/2-1/2 {Stalemate}")},
         {"move .*"}},
        {"the engine's move repeats the position a third time: claimed",
         {"setboard 1r5k/8/8/8/2n5/8/8/K7 w - - 0 1", "force", "a1a2", "h8g8", "a2a1", "g8h8", "a1a2", "h8g8",
          "a2a1", "g8h8", "go"},
         {"move a1a2", literal("1/2-1/2 {Draw by repetition}")},
         {}},
        {"the engine's move is the hundredth without capture or pawn move: claimed",
         {"setboard 1r5k/8/8/8/2n5/8/8/K7 w - - 99 80", "go"},
         {"move a1a2", literal("1/2-1/2 {Draw by fifty-move rule}")},
         {}},
        {"the opponent takes the last piece that could mate: claimed, and no move",
         {"setboard 7k/8/8/8/8/8/6r1/6K1 w - - 0 1", "g1g2"},
         {literal("1/2-1/2 {Draw by insufficient material}")},
         {"move .*"}},
        {"force mode plays a game to its end without claims",
         {"force", "f2f3", "e7e5", "g2g4", "d8h4", "printFEN"},
         {literal("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3")},
         {".*mates.*"}},
        {"a mate the engine gets is posted as -100000 - moves",
         {"setboard k7/8/8/8/8/r7/1r6/7K w - - 0 1", "post", "sd 3", "go"},
         {"\\d+ -100001 \\d+ \\d+ h1g1 a3a1", "move h1g1"},
         {"\\d+ -3\\d{4} .*"}},
    };
    for (const ScriptCase& c : cases) runScript(c);
}

// The clock given by "level" decides how long the first move takes: a
// budget of a few tenths of a second against one of several seconds.
TEST(XboardE2E, LevelReadsMinutesSecondsAndIncrement) {
    struct Case {
        const char* level;
        bool quick;
    };
    const Case cases[] = {
        {"level 40 0:02 0", true},   // 2 s for 40 moves
        {"level 40 5 0", false},     // 5 minutes for 40 moves
        {"level 0 0:01 0", true},    // 1 s for the game
        {"level 0 0:01 2", true},    // 1 s and 2 s a move: never more than half the clock
        {"level 0 0:30 2", false},   // 30 s and 2 s a move
    };
    XboardSession s;
    s.start();
    for (const Case& c : cases) {
        s.send("new");
        s.send(c.level);
        s.send("go");
        long long t0 = monotonicMs();
        std::string move = s.waitMove(1500);
        if (c.quick) {
            EXPECT_NE(move, "") << c.level << ": no move within 1.5 s";
        } else {
            EXPECT_EQ(move, "") << c.level << ": moved after " << monotonicMs() - t0 << " ms";
            s.send("?");
            EXPECT_NE(s.waitMove(WAIT_MS), "") << c.level;
        }
        s.sync();
    }
}

TEST(XboardE2E, SdAndStLimitTheSearch) {
    XboardSession s;
    s.start();
    s.send("sd 3");
    s.send("go");
    std::vector<std::string> seen;
    ASSERT_NE(s.waitMove(WAIT_MS, &seen), "");
    int deepest = 0;
    for (const std::string& l : seen) {
        Thinking t;
        if (parseThinking(l, t)) deepest = std::max(deepest, t.depth);
    }
    EXPECT_EQ(deepest, 3);

    s.send("new");
    s.send("st 1");
    s.send("go");
    long long t0 = monotonicMs();
    ASSERT_NE(s.waitMove(WAIT_MS), "");
    long long spent = monotonicMs() - t0;
    EXPECT_GE(spent, 700);
    EXPECT_LE(spent, 5000);
}

// Starts a session where Vardek plays black with pondering on; its first
// move and hint must both come.
void firstMoveWithHint(XboardSession& s, std::string& move, std::string& hint) {
    s.start();
    s.send("hard");
    s.send("st 1");
    s.send("e2e4");
    move = s.waitMove(WAIT_MS);
    hint = s.waitHint();
    ASSERT_NE(move, "");
    ASSERT_NE(hint, "");
}

TEST(XboardE2E, PonderHitFinishesTheRunningSearch) {
    XboardSession s;
    std::string move, hint;
    ASSERT_NO_FATAL_FAILURE(firstMoveWithHint(s, move, hint));
    // Pondering has already used up the one second: a hit moves at once,
    // where a fresh search would think for a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    long long t0 = monotonicMs();
    s.send(hint);
    std::string reply = s.waitMove(WAIT_MS);
    long long spent = monotonicMs() - t0;
    ASSERT_NE(reply, "");
    if (!SANITIZED) {
        EXPECT_LT(spent, 900) << "the ponder search should have ended, not a new one started";
    }
    EXPECT_NE(s.waitHint(), "") << "pondering goes on after the next move";
    s.send("easy");
    EXPECT_EQ(s.fen(), referenceFen({"e2e4", move, hint, reply}));
}

TEST(XboardE2E, PonderMissSearchesTheRealPosition) {
    XboardSession s;
    std::string move, hint;
    ASSERT_NO_FATAL_FAILURE(firstMoveWithHint(s, move, hint));
    std::string other;
    for (const char* candidate : {"g1f3", "b1c3", "a2a3", "h2h3"})
        if (hint != candidate) {
            other = candidate;
            break;
        }
    s.send(other);
    std::string reply = s.waitMove(WAIT_MS);
    ASSERT_NE(reply, "");
    s.send("easy");
    EXPECT_EQ(s.fen(), referenceFen({"e2e4", move, other, reply}));
}

// A ponder search that reaches its depth waits for the opponent: it neither
// plays the expected reply nor moves by itself. Refused lines change nothing,
// and the opponent's move, expected or not, is answered.
TEST(XboardE2E, PonderSearchAtItsDepthWaitsForTheOpponent) {
    for (bool expectedReply : {true, false}) {
        XboardSession s;
        s.start();
        s.send("hard");
        s.send("sd 3");
        s.send("e2e4");
        const std::string move = s.waitMove(WAIT_MS);
        const std::string hint = s.waitHint();
        ASSERT_NE(move, "");
        ASSERT_NE(hint, "");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (const std::string& l : s.sync()) EXPECT_FALSE(startsWith(l, "move ")) << l;
        s.send(hint + "xxxx");  // not cut to its first characters
        s.send("a1a8");
        std::vector<std::string> refused = s.sync();
        for (const std::string& l : refused) EXPECT_FALSE(startsWith(l, "move ")) << l;
        EXPECT_EQ(refused, (std::vector<std::string>{"Illegal move: " + hint + "xxxx", "Illegal move: a1a8"}));

        std::string reply = hint;
        if (!expectedReply)
            for (const char* m : {"a2a3", "h2h3"})
                if (hint != m) {
                    reply = m;
                    break;
                }
        s.send(reply);
        const std::string answer = s.waitMove(WAIT_MS);
        ASSERT_NE(answer, "") << reply;
        s.send("easy");
        EXPECT_EQ(s.fen(), referenceFen({"e2e4", move, reply, answer})) << reply;
    }
}

// Waits for a depth-1 thinking line whose first move starts on one of the ranks.
bool waitFreshAnalysis(XboardSession& s, const std::string& ranks) {
    long long end = monotonicMs() + WAIT_MS;
    std::string line;
    while (monotonicMs() < end && s.engine.readLine(line, int(end - monotonicMs()))) {
        Thinking t;
        if (parseThinking(line, t) && t.depth == 1 && t.firstMove.size() >= 2 &&
            ranks.find(t.firstMove[1]) != std::string::npos)
            return true;
    }
    return false;
}

TEST(XboardE2E, AnalysisFollowsMovesAndUndoUntilExit) {
    XboardSession s;
    s.start();
    s.send("post");
    s.send("st 1");
    s.send("analyze");
    EXPECT_TRUE(waitFreshAnalysis(s, "12")) << "analysis of the start position";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    s.send("e2e4");
    EXPECT_TRUE(waitFreshAnalysis(s, "78")) << "analysis goes on for black after e2e4";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    s.send("undo");
    EXPECT_TRUE(waitFreshAnalysis(s, "12")) << "analysis goes on for white after undo";
    s.send("exit");
    s.sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<std::string> after = s.sync();
    EXPECT_TRUE(after.empty()) << "nothing is thought after exit";
    EXPECT_FALSE(anyMoveLine(s.engine.transcript())) << "analysis never plays a move";
    EXPECT_TRUE(startsWith(s.fen(), START_FEN_BOARD));
    // The game goes on with the limit it had before the analysis.
    s.send("go");
    EXPECT_NE(s.waitMove(WAIT_MS), "");
}

TEST(XboardE2E, OpponentMoveThatMatesOrStalematesEndsOnlyTheGame) {
    struct Case {
        const char* fen;
        const char* move;
        const char* claim;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2", "d8h4", "0-1 {Black mates}"},
        {"7k/8/5K2/8/8/8/8/6Q1 w - - 0 1", "g1g6", "1/2-1/2 {Stalemate}"},
    };
    for (const Case& c : cases) {
        XboardSession s;
        s.start();
        s.send(std::string("setboard ") + c.fen);
        s.sync();
        s.send(c.move);
        EXPECT_EQ(s.sync(), std::vector<std::string>{c.claim}) << c.move << ": the claim, and no move";
        // A GUI plays the next game of its match with the same process.
        s.send("new");
        s.send("sd 2");
        s.send("e2e4");
        EXPECT_NE(s.waitMove(WAIT_MS), "") << c.move;
    }
}

TEST(XboardE2E, SetboardResultAndNew) {
    XboardSession s;
    s.start();
    const std::string fen = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    s.send("setboard " + fen);
    EXPECT_EQ(s.fen(), referenceFen({}, fen));
    s.send("setboard this is no position");
    std::vector<std::string> answer = s.sync();
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0], "tellusererror Illegal position");
    EXPECT_EQ(s.fen(), referenceFen({}, fen));

    // "result" with a game result is not the bare word: the search goes on.
    s.send("st 60");
    s.send("go");
    s.send("result 1-0 {White mates}");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(anyMoveLine(s.sync()));
    // The bare word ends the search without a move.
    s.send("result");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(anyMoveLine(s.sync()));
    EXPECT_EQ(s.fen(), referenceFen({}, fen));

    s.send("new");
    EXPECT_TRUE(startsWith(s.fen(), START_FEN_BOARD));
}

TEST(XboardE2E, NewDuringThinkingStartsAFreshGame) {
    XboardSession s;
    s.start();
    s.send("hard");
    s.send("st 60");
    s.send("force");
    s.send("e2e4");
    s.send("go");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    s.send("new");
    EXPECT_FALSE(anyMoveLine(s.sync()));
    EXPECT_TRUE(startsWith(s.fen(), START_FEN_BOARD));
    // The new game has no pondering and no force mode.
    s.send("sd 2");
    s.send("e2e4");
    EXPECT_NE(s.waitMove(WAIT_MS), "");
    std::vector<std::string> after = s.sync();
    for (const std::string& l : after) EXPECT_FALSE(startsWith(l, "Hint:")) << l;
}

TEST(XboardE2E, QuitDuringThinkingEndsTheProgram) {
    XboardSession s;
    s.start();
    s.send("st 60");
    s.send("go");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    s.send("quit");
    EXPECT_EQ(s.engine.wait(WAIT_MS), 0);
    EXPECT_FALSE(anyMoveLine(s.engine.readAll(WAIT_MS))) << "an aborted search plays nothing";
    EXPECT_FALSE(anyMoveLine(s.engine.transcript()));
}

}  // namespace

// "variant fischerandom": O-O and O-O-O in and out, the king taking its own
// rook accepted too; "new" goes back to standard chess.
TEST(XboardE2E, FischerandomCastlesWithLetters) {
    XboardSession s;
    s.start();
    const std::string start = "rk2r3/pppppppp/8/8/8/8/PPPPPPPP/RK2R3 w EAea - 0 1";
    for (const std::string& line : std::vector<std::string>{"new", "variant fischerandom", "force", "setboard " + start, "O-O"})
        s.send(line);
    EXPECT_EQ(s.fen(), "rk2r3/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 b ea - 1 1");
    s.send("O-O-O");
    EXPECT_EQ(s.fen(), "2krr3/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 w - - 2 2");
    s.send("setboard " + start);
    s.send("b1a1");
    EXPECT_EQ(s.fen(), "rk2r3/pppppppp/8/8/8/8/PPPPPPPP/2KRR3 b ea - 1 1");

    // Castling is the one mate in one; the engine writes it as xboard reads it.
    for (const char* line : {"setboard 4rkr1/4p1p1/8/8/8/8/8/6KR w H - 0 1", "sd 3", "go"}) s.send(line);
    EXPECT_EQ(s.waitMove(WAIT_MS), "O-O");

    s.send("variant crazyhouse");
    const std::vector<std::string> out = s.sync();
    EXPECT_NE(std::find(out.begin(), out.end(), "Error (unsupported variant): crazyhouse"), out.end());

    // A new game is standard chess again: O-O is no move of coordinate notation.
    for (const char* line : {"new", "force", "e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1"}) s.send(line);
    EXPECT_EQ(s.fen(), "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4");
}
