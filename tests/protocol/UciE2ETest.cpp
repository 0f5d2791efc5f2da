// The UCI engine driven over pipes with scripted sessions, as a GUI drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "board/MoveCoordinates.h"
#include "engine/ChessBoard.h"
#include "eval/EmbeddedNetwork.h"
#include "support/BoardSupport.h"
#include "support/EngineProcess.h"
#include "support/ScriptCheck.h"

namespace {

// Runs the engine as a child process, writes UCI lines to it and checks what it prints. A
// UciSession owns the process and has done the "uci" handshake before a test goes on; the longer
// scripts start their own session through runScript. Answers are judged against fixed text or
// against a Referee, a second board in the test program that is fed the same moves. Control goes
// send, wait, inspect: a wait replaces the lines kept in seen, so they must be looked at before
// the next wait. "isready" serves as the barrier which shows that the earlier commands have been
// answered.
const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// A bestmove from the first two ranks to the next two (a first move of
// white's), and one from the last two to the two before (black's).
const char* const WHITE_BESTMOVE = "bestmove [a-h][12][a-h][34].*";
// This and the white pattern cannot match the same line, so a script can tell which side's
// position was searched: "bestmove g8f6" fits here only, "bestmove g1f3" only the other. The
// trailing ".*" leaves room for a "ponder" part.
const char* const BLACK_BESTMOVE = "bestmove [a-h][78][a-h][56].*";

// A position and its legal moves, kept on the test's own engine object.
class Referee {
public:
    // Begins at the start position, so a bare Referee() can judge answers to "position startpos"
    // without any set-up.
    Referee() : b(std::make_unique<ChessBoard>()) { b->setStartPosition(); }

    bool setFen(const std::string& fen) { return b->setFENPosition(fen.c_str()) == 1; }
    void startpos() { b->setStartPosition(); }
    // The moves are blank-separated and continue from the position now on the board, which
    // randomGame relies on when it plays one move at a time. An empty list counts as played and
    // leaves the board alone.
    bool play(const std::string& moves) { return moves.empty() || b->setMoveSquareList(moves.c_str()) == 1; }

    // Writes the moves of the position now on the board in coordinate form, promotions with their
    // fifth letter. The list is made anew at each call, so it follows whatever play or setFen did
    // before.
    std::vector<std::string> legalMoves() {
        std::vector<std::string> out;
        ChessMove legal[MAX_LIST_MOVES];
        const unsigned count = listLegalMoves(b->node, legal);
        for (unsigned i = 0; i < count; i++) {
            char text[8];
            moveToCoordinate(legal[i], text);
            out.push_back(text);
        }
        return out;
    }
    // Compares spelling, so an answer passes only in the exact form moveToCoordinate writes. The
    // null move "0000" fails, and so does the empty string bestMoveOf gives for a line that is no
    // bestmove.
    bool isLegal(const std::string& move) {
        for (const std::string& m : legalMoves())
            if (m == move) return true;
        return false;
    }
    // Opens the board itself to tests that need more than moves: randomGame reads the record's
    // length and the FEN, and the Chess960 test sets the variant flag.
    ChessBoard& engine() { return *b; }

private:
    std::unique_ptr<ChessBoard> b;
};

// Splits at any run of white space and yields no empty words. An empty line gives an empty vector,
// which is why callers check the size before they index.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Move of a "bestmove" line, "" when the line is not one.
std::string bestMoveOf(const std::string& line) {
    std::vector<std::string> w = words(line);
    // The size is tested first, since w[0] of an empty line would be out of range. "bestmove e2e4
    // ponder e7e5" gives "e2e4".
    return w.size() >= 2 && w[0] == "bestmove" ? w[1] : "";
}

// The expected answer is the fourth word: "bestmove e2e4 ponder e7e5" gives "e7e5", while a plain
// "bestmove e2e4" has two words and gives "".
std::string ponderOf(const std::string& line) {
    std::vector<std::string> w = words(line);
    return w.size() >= 4 && w[2] == "ponder" ? w[3] : "";
}

// One engine process and the talk with it, from start to quit. The constructor can fail in two
// ways, recorded apart: started is false when the process did not start, ok is false when "uciok"
// did not come in time. Tests check both through START_SESSION before they send anything.
class UciSession {
public:
    // GoogleTest's ASSERT macros return from the function they stand in and cannot be used in a
    // constructor, so failures are only stored here. The lines up to "uciok" go to handshake, not
    // to seen, because the next wait would wipe them there.
    explicit UciSession(const std::string& workDir = "") {
        started = engine.start(VARDEK_BIN, {}, workDir);
        if (!started) return;
        engine.send("uci");
        handshake.clear();
        std::string line;
        ok = engine.waitFor("uciok", 5000, &line, &handshake);
    }
    // Runs too when an ASSERT leaves the test early, so the child is still asked to quit. A test
    // that has already sent "quit" and waited finds the process no longer running, and nothing is
    // sent twice.
    ~UciSession() {
        if (engine.running()) {
            engine.send("quit");
            engine.wait(3000);
        }
    }
    void send(const std::string& line) { engine.send(line); }
    // Reads until a line starting with prefix; the lines read are kept in seen.
    std::string waitFor(const std::string& prefix, int timeoutMs = 10000) {
        std::string match;
        // Starts afresh, so seen covers only the lines of this one wait. Lines read by an earlier
        // wait, such as the one for "info depth 1 ", are gone from here on.
        seen.clear();
        // The result of the wait is not passed on; callers judge by the line returned. The line
        // that ended the wait is the last one in seen, which sync depends on.
        engine.waitFor(prefix, timeoutMs, &match, &seen);
        return match;
    }
    // Besides returning the answer, it leaves in seen the thinking lines read on the way to it,
    // ready for linesStarting.
    std::string bestmove(int timeoutMs = 20000) { return waitFor("bestmove", timeoutMs); }
    // Sends isready and returns the lines before readyok.
    std::vector<std::string> sync() {
        // The reply to "isready" comes behind the replies to the commands sent before it, so once
        // it is read those are in seen. An empty result therefore means that these commands
        // printed nothing.
        send("isready");
        waitFor("readyok");
        std::vector<std::string> before = seen;
        // The last line is "readyok" itself and is dropped from the copy. The test for empty is
        // needed because pop_back on an empty vector is undefined.
        if (!before.empty()) before.pop_back();
        return before;
    }
    // Filters the lines of the latest wait only. A line shorter than the prefix compares unequal
    // and is left out.
    std::vector<std::string> linesStarting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& l : seen)
            if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
        return out;
    }

    EngineProcess engine;
    bool started = false;
    bool ok = false;
    // Includes the closing "uciok" and stays unchanged for the life of the session.
    std::vector<std::string> handshake;
    std::vector<std::string> seen;
};

// A macro and not a function, because a failed ASSERT must return from the test itself, and the
// session must live in the test's own scope. It can therefore stand only in functions that return
// void, as runScript does.
#define START_SESSION(s)          \
    UciSession s;                 \
    ASSERT_TRUE(s.started);       \
    ASSERT_TRUE(s.ok) << "no uciok"

TEST(UciE2E, HandshakeListsIdentityAndOptions) {
    START_SESSION(s);
    // The whole reply in order, compared for equality: a new option, a changed default or a
    // swapped line needs a change here as well. The last two options take their defaults from the
    // network linked into the test program, so the engine must be built with the same one.
    const std::vector<std::string> expected = {
        "Vardek 1.6.1 (64 bits) by Jaltemir",
        "id name Vardek 1.6.1 64 bits",
        "id author Jaltemir",
        "option name Hash type spin default 32 min 4 max 4096",
        "option name Threads type spin default 1 min 1 max 256",
        "option name Ponder type check default false",
        "option name OwnBook type check default false",
        "option name Book File type string default vardekopenbook.bin",
        "option name Clear Hash type button",
        "option name MultiPV type spin default 1 min 1 max 32",
        "option name UCI_ShowWDL type check default false",
        "option name UCI_Chess960 type check default false",
        "option name Move Overhead type spin default 10 min 0 max 5000",
        "option name SyzygyPath type string default <empty>",
        "option name SyzygyProbeDepth type spin default 1 min 1 max 100",
        "option name Syzygy50MoveRule type check default true",
        "option name SyzygyProbeLimit type spin default 7 min 0 max 7",
        "option name Skill Level type spin default 20 min 0 max 20",
        "option name UCI_LimitStrength type check default false",
        "option name UCI_Elo type spin default 1500 min 1000 max 2400",
        // The network's options default to the built-in network, when there is one.
        std::string("option name Use NNUE type check default ") + (nnue::embeddedNetwork() ? "true" : "false"),
        std::string("option name EvalFile type string default ") +
            (nnue::embeddedNetwork() ? nnue::embeddedNetworkName() : "<empty>"),
        "uciok",
    };
    EXPECT_EQ(s.handshake, expected);
    // Nothing may follow "uciok" before the next command.
    EXPECT_TRUE(s.sync().empty());
    s.send("debug on");
    s.send("ucinewgame");
    s.send("setvalue futility1 150");
    s.send("nonsense");
    EXPECT_TRUE(s.sync().empty()) << "unknown or inert lines must get no reply";
    s.send("quit");
    EXPECT_EQ(s.engine.wait(3000), 0);
}

TEST(UciE2E, DiagnosticCommands) {
    START_SESSION(s);
    s.send("position startpos moves e2e4");
    s.send("printFEN");
    s.send("printHashKey");
    s.send("printBoard");
    std::vector<std::string> out = s.sync();
    ASSERT_GE(out.size(), 3u);
    // rfind with position 0 looks for a match at the very start only, so this is a prefix test.
    // The text stops before the move counters, which are not compared here.
    EXPECT_EQ(out[0].rfind("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3", 0), 0u) << out[0];
    // A 64-bit key in hexadecimal with its leading zeros kept: 16 digits of 4 bits.
    EXPECT_EQ(out[1].size(), 16u);
    EXPECT_EQ(out[1].find_first_not_of("0123456789abcdef"), std::string::npos) << out[1];
    EXPECT_EQ(out.back(), "Black to play");

    s.send("position startpos");
    s.send("perft 3");
    out = s.sync();
    bool found = false;
    // Searches for the total anywhere in any line, so the layout of the report can change without
    // failing the test.
    for (const std::string& l : out) found = found || l.find("8902") != std::string::npos;
    EXPECT_TRUE(found) << "perft 3 of the start position is 8902";
    // Without a depth, or with one that is no number, the command prints nothing at all.
    s.send("perft");
    s.send("perft x");
    EXPECT_TRUE(s.sync().empty());
}

TEST(UciE2E, PositionCommands) {
    START_SESSION(s);
    struct Case {
        const char* command;
        const char* fenPrefix;
    } cases[] = {
        {"position startpos", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"},
        {"position startpos moves e2e4 e7e5", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6"},
        {"position fen 8/P7/8/8/8/8/8/k6K w - - 0 1 moves a7a8q", "Q7/8/8/8/8/8/8/k6K b - -"},
        // Promotions in capitals, as some interfaces write them.
        {"position fen 8/P7/8/8/8/8/8/k6K w - - 0 1 moves a7a8Q", "Q7/8/8/8/8/8/8/k6K b - -"},
        {"position fen 8/P7/8/8/8/8/8/k6K w - - 0 1 moves a7a8N a1b1", "N7/8/8/8/8/8/8/1k5K w - -"},
        {"position fen k7/8/8/8/8/8/p7/7K b - - 0 1 moves a2a1R h1g2", "k7/8/8/8/8/8/6K1/r7 b - -"},
        {"position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1", "4k3/8/8/8/8/8/8/4K2R w K -"},
        {"position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves e1g1", "4k3/8/8/8/8/8/8/5RK1 b - -"},
        // Refused: the board is left as it was (the next go searches nothing).
        {"position fen this is no fen moves e2e4", "4k3/8/8/8/8/8/8/5RK1 b - -"},
        {"position nowhere", "4k3/8/8/8/8/8/8/5RK1 b - -"},
    };
    // The cases share one session and depend on their order. The last two are refused and must
    // show the position left by the castling case before them, "5RK1" with Black to move, so a
    // case put in between changes what they should expect.
    for (const Case& c : cases) {
        s.send(c.command);
        s.send("printFEN");
        std::vector<std::string> out = s.sync();
        ASSERT_FALSE(out.empty()) << c.command;
        // The last line is the one tested because a refused position prints an "info string" ahead
        // of the FEN. Only a prefix is compared, which leaves the move counters out.
        EXPECT_EQ(out.back().rfind(c.fenPrefix, 0), 0u) << c.command << " gave " << out.back();
    }
}

TEST(UciE2E, IllegalMoveInPositionIsReportedAndRestIgnored) {
    START_SESSION(s);
    s.send("position startpos moves e2e4 e7e5 e1e3 d7d5");
    s.send("printFEN");
    std::vector<std::string> out = s.sync();
    // One line for the report and one for the FEN; a second report, say about d7d5, would fail
    // here. The board stays after e7e5 with White to move, so d7d5 behind the illegal e1e3 was not
    // tried.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].rfind("info string", 0), 0u);
    EXPECT_NE(out[0].find("e1e3"), std::string::npos) << out[0];
    EXPECT_EQ(out[1].rfind("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w", 0), 0u) << out[1];
}

// Synchronised by isready.
void runScript(const ScriptCase& c) {
    SCOPED_TRACE(c.what);
    constexpr int WAIT_MS = 20000;
    // A new process for each script, so options, hash contents and positions of one cannot reach
    // the next. A failed ASSERT in here returns from runScript only, and the remaining cases still
    // run.
    START_SESSION(s);
    playScript(s, c, WAIT_MS);
}

TEST(UciE2E, ScriptedSessions) {
    // A case holds a name, the lines to send, patterns the replies must meet and patterns no reply
    // may match. The last list catches wrong answers that look right: in "go again searches the
    // same position" a "bestmove e7e5" would match the forbidden "bestmove [a-h][5-8].*" and show
    // that the engine had gone on from its own move.
    const ScriptCase cases[] = {
        {"blanks and tabs between and around words",
         {"position startpos moves e2e4  e7e5", "printFEN", "position  startpos", "printFEN",
          "\tposition\tstartpos \t moves\td2d4  ", "printFEN",
          "position fen  4k3/8/8/8/8/8/8/4K3   b - - 7 37  moves  e8e7 ", "printFEN", "  isready  "},
         {literal("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2"),
          literal("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
          literal("rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 1"),
          literal("8/4k3/8/8/8/8/8/4K3 w - - 8 38"), "readyok"},
         {"info string .*"}},
        {"a search from a line with doubled blanks",
         {"position  startpos  moves  e2e4", "go  depth  3"},
         {"info depth 3 .* pv [a-h][1-8][a-h][1-8] .*", "bestmove [a-h][1-8][a-h][1-8].*"},
         {}},
        {"the move number counts full moves",
         {"position startpos moves e2e4 g8f6", "printFEN", "position startpos moves e2e4", "printFEN",
          "position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 0", "printFEN"},
         {literal("rnbqkb1r/pppppppp/5n2/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 1 2"),
          literal("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"),
          literal("4k3/8/8/8/8/8/8/4K3 w - - 0 1")},
         {}},
        {"option names in any case",
         {"setoption name multipv value 3", "position startpos", "go depth 2"},
         {"info multipv 3 depth 2 .*", "bestmove .*"},
         {}},
        {"two-word option names in any case",
         {"setoption name book FILE value /no/such  dir/book.bin", "setoption name OWNBOOK value true"},
         {"info string book file not found"},
         {}},
        {"an option with its name misspelt changes nothing",
         {"setoption name MultiPVs value 3", "setoption name Multi PV value 3", "position startpos", "go depth 2"},
         {"bestmove .*"},
         {"info multipv 3 .*"}},
        {"a FEN of four fields is a whole position",
         {"position startpos moves e2e4", "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
          "printFEN", "go depth 3"},
         {literal(START_FEN), WHITE_BESTMOVE},
         {"info string .*"}},
        {"an illegal move of the list: the position before it is searched, and the reply says so",
         {"position startpos moves e2e4 e7e5 e1e3", "go depth 3"},
         {"info string illegal move e1e3, later moves not played: searching the position before it",
          WHITE_BESTMOVE},
         {}},
        // The board the engine searched is not the one it is asked about next.
        {"go again searches the same position",
         {"position startpos", "go depth 3", "go depth 3", "go nodes 500"},
         {WHITE_BESTMOVE, WHITE_BESTMOVE, WHITE_BESTMOVE},
         {"bestmove [a-h][5-8].*"}},
        {"go after a stopped ponder search searches the position given",
         {"position startpos moves e2e4", "go ponder wtime 60000 btime 60000", "stop", "go depth 2"},
         {BLACK_BESTMOVE, BLACK_BESTMOVE},
         {"bestmove [a-h][1-4].*"}},
        {"go mate answers as soon as the mate is found",
         {"position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go mate 3"},
         {"info depth 1 seldepth \\d+ score mate 1 .* pv d1d8", "bestmove d1d8"},
         {}},
        {"go mate with other limits: without a mate they end the search",
         {"position startpos", "go mate 2 depth 3", "go mate 1 nodes 3000"},
         {WHITE_BESTMOVE, WHITE_BESTMOVE},
         {}},
        {"a pv ends with its last move, and a one-ply search reaches ply 1",
         {"position fen 7k/8/8/8/8/8/8/K7 w - - 0 1", "go depth 1"},
         {"info depth 1 seldepth 1 score cp 0 time \\d+ nodes \\d+ nps \\d+ pv a1[ab][12]", "bestmove a1[ab][12]"},
         {".* ", "info .*seldepth 0 .*"}},
        {"an unknown word before a command is skipped",
         {"foo isready", "joho debug on", "bar baz position startpos moves e2e4", "xyz printFEN"},
         {"readyok", literal("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1")},
         {}},
    };
    for (const ScriptCase& c : cases) runScript(c);
}

// A position the interface sends that cannot be set up is refused as a whole:
// the engine says so, and the next "go" searches nothing rather than the
// position before it.
TEST(UciE2E, RefusedPositionsAreReportedAndNeverSearched) {
    // Each position breaks one rule. In the first the queen on a1 checks the king on h8 although
    // White is to move. In the material case White has eight pawns and two queens, but a second
    // queen costs a pawn, so at most seven could be left.
    struct Refused {
        const char* position;
        const char* why;
    } refused[] = {
        {"position fen 7k/8/6K1/8/8/8/8/Q7 w - - 99 80", "the side not to move is in check"},
        {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", "not one king each"},
        {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", "not a FEN"},
        {"position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d3 0 1", "not a FEN"},  // the target on the wrong rank
        {"position fen this is no fen moves e2e4", "not a FEN"},
        {"position fen 4k3/8/8/8/8/PPPPPPPP/8/QQ2K3 w - - 0 1", "material no game can reach"},
        {"position nowhere", "neither startpos nor fen"},
        {"position", "no position given"},
    };
    for (const Refused& r : refused) {
        // Takes what follows the first blank. For the bare "position" find returns npos, and npos
        // + 1 wraps to 0, so the text is the whole word "position", and that is the echo expected
        // after "no position given".
        const std::string text = std::string(r.position).substr(std::string(r.position).find(' ') + 1);
        // The echo leaves out the word "fen" but keeps everything behind it: "fen this is no fen
        // moves e2e4" becomes "this is no fen moves e2e4", while "nowhere" stays as it is.
        const std::string echo = text.rfind("fen ", 0) == 0 ? text.substr(4) : text;
        // A good position comes first, so an engine that fell back on it would answer with a black
        // move and hit the forbidden pattern. The closing "position startpos" and "go depth 1"
        // show that a refusal lasts only until the next valid position.
        const ScriptCase c = {
            r.position,
            {"position startpos moves e2e4", r.position, "go depth 3", "position startpos", "go depth 1"},
            {"info string position refused, " + literal(std::string(r.why) + ": " + echo),
             "info string no position to search: the last position command was refused", "bestmove 0000",
             WHITE_BESTMOVE},
            {"bestmove [a-h][5-8].*"}};
        runScript(c);
    }
    // A search that would wait for stop waits with its null move too.
    runScript({"go infinite after a refused position",
               {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", "go infinite"},
               {"info string no position to search: .*"},
               {"bestmove.*"}});
}

TEST(UciE2E, GoDepthReportsEveryIterationAndALegalMove) {
    START_SESSION(s);
    s.send("position startpos moves e2e4");
    s.send("go depth 4");
    std::string best = s.bestmove();
    Referee r;
    r.play("e2e4");
    EXPECT_TRUE(r.isLegal(bestMoveOf(best))) << best;
    // Must be read here, before another wait replaces the lines that came with the bestmove.
    std::vector<std::string> info = s.linesStarting("info depth ");
    ASSERT_FALSE(info.empty());
    // Thinking lines in the exact shape, last one at the asked depth.
    std::vector<std::string> w = words(info.back());
    // The indexes follow from the fixed order of the line: "info depth 4 seldepth 6 score cp 30
    // time 5 nodes 900 nps 180000 pv e7e5" has "score" at 5, "time" at 8, "pv" at 14 and the move
    // at 15, so 16 words is the least. With UCI_ShowWDL on, four more words would shift what
    // follows the score.
    ASSERT_GE(w.size(), 16u) << info.back();
    EXPECT_EQ(w[2], "4");
    EXPECT_EQ(w[3], "seldepth");
    EXPECT_EQ(w[5], "score");
    EXPECT_TRUE(w[6] == "cp" || w[6] == "mate");
    EXPECT_EQ(w[8], "time");
    EXPECT_EQ(w[10], "nodes");
    EXPECT_EQ(w[12], "nps");
    EXPECT_EQ(w[14], "pv");
    EXPECT_EQ(w[15], bestMoveOf(best)) << "the best move heads the last principal variation";
}

TEST(UciE2E, GoLimits) {
    struct Case {
        const char* go;
        int maxMs;  // generous bound on the reply time
    } cases[] = {
        {"go nodes 20000", 5000},
        {"go movetime 300", 2500},
        {"go wtime 2000 btime 2000", 3000},
        {"go wtime 3000 btime 3000 winc 100 binc 100", 3000},
        {"go wtime 1000 btime 1000 movestogo 1", 3000},
        {"go btime 60000 wtime 400 movestogo 20", 3000},
        {"go wtime -20 btime -20", 3000},
        {"go nodes 1", 3000},
        {"go depth 0", 3000},
    };
    // One session serves the whole table. White is to move after d2d4 d7d5, so in the case with
    // unequal clocks the 400 ms count and not the 60000. Even a clock below zero, a single node or
    // depth 0 has to produce a legal move.
    START_SESSION(s);
    Referee r;
    r.play("d2d4 d7d5");
    for (const Case& c : cases) {
        s.send("position startpos moves d2d4 d7d5");
        long long t0 = monotonicMs();
        s.send(c.go);
        // Waits longer than the case allows, so a late answer is still read and fails the time
        // check below. Left unread, it would be taken for the answer to the next "go".
        std::string best = s.bestmove(c.maxMs + 5000);
        long long spent = monotonicMs() - t0;
        EXPECT_TRUE(r.isLegal(bestMoveOf(best))) << c.go << ": " << best;
        EXPECT_LE(spent, c.maxMs) << c.go;
    }
    // movetime is a floor as well as a ceiling.
    s.send("position startpos");
    long long t0 = monotonicMs();
    s.send("go movetime 600");
    s.bestmove();
    // Leaves 50 ms below the 600 asked for, so an engine that keeps a little time back still
    // passes.
    EXPECT_GE(monotonicMs() - t0, 550);
}

TEST(UciE2E, IsreadyAndStopDuringInfiniteSearch) {
    START_SESSION(s);
    s.send("position startpos moves g1f3");
    s.send("go infinite");
    // Shows that the search is really running, so that the commands below meet it at work and not
    // before it has begun.
    s.waitFor("info depth 1 ", 3000);
    long long t0 = monotonicMs();
    s.send("isready");
    EXPECT_EQ(s.waitFor("readyok", 2000), "readyok");
    EXPECT_LT(monotonicMs() - t0, 1000);
    // seen now holds the lines up to "readyok", so a bestmove printed before that reply would be
    // found here.
    EXPECT_TRUE(s.linesStarting("bestmove").empty()) << "an infinite search waits for stop";
    // The clock is set again just before "stop", so that only the reaction to it is measured.
    t0 = monotonicMs();
    s.send("stop");
    std::string best = s.bestmove(3000);
    EXPECT_LT(monotonicMs() - t0, 700) << "stop must be answered at once";
    Referee r;
    r.play("g1f3");
    EXPECT_TRUE(r.isLegal(bestMoveOf(best))) << best;
    // The analysed position is unchanged: the move was not played.
    s.send("printFEN");
    std::vector<std::string> out = s.sync();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().rfind("rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq -", 0), 0u) << out.back();
}

TEST(UciE2E, GoAndPositionDuringASearchEndItFirst) {
    START_SESSION(s);
    s.send("position startpos");
    s.send("go infinite");
    s.waitFor("info depth 1 ", 3000);
    s.send("position startpos moves e2e4");
    std::string first = s.bestmove(3000);
    // The new position was already sent when this answer came, yet the move must be legal for
    // White at the start. A black reply to e2e4 would mean that the running search had been given
    // the new board.
    EXPECT_TRUE(Referee().isLegal(bestMoveOf(first))) << "the running search answers for its own position";
    s.send("go depth 3");
    std::string second = s.bestmove();
    Referee r;
    r.play("e2e4");
    EXPECT_TRUE(r.isLegal(bestMoveOf(second))) << second;

    // A "go" during a search: the first search answers, then the second runs.
    s.send("position startpos");
    s.send("go infinite");
    s.waitFor("info depth 1 ", 3000);
    s.send("go depth 2");
    EXPECT_TRUE(Referee().isLegal(bestMoveOf(s.bestmove(3000))));
    // A wait ends at the first line that matches, so the call before this one took the infinite
    // search's answer, and this one takes that of "go depth 2".
    EXPECT_TRUE(Referee().isLegal(bestMoveOf(s.bestmove(5000))));
    EXPECT_TRUE(s.sync().empty()) << "exactly one bestmove per go";
}

TEST(UciE2E, PonderHitContinuesAsNormalSearch) {
    START_SESSION(s);
    s.send("setoption name Ponder value true");
    s.send("position startpos moves e2e4");
    s.send("go depth 5");
    std::string best = s.bestmove();
    std::string ponder = ponderOf(best);
    ASSERT_FALSE(ponder.empty()) << "with pondering on the reply names its expected answer: " << best;
    // Pondering is done on the position after the expected answer. With "bestmove e7e5 ponder
    // g1f3" the game becomes "e2e4 e7e5 g1f3", and the engine thinks for Black again.
    std::string game = "e2e4 " + bestMoveOf(best) + " " + ponder;
    s.send("position startpos moves " + game);
    s.send("go ponder wtime 1000 btime 1000");
    s.waitFor("info depth 1 ", 3000);
    // The left side runs first and refills seen, which the right side then searches. Thinking
    // lines are allowed, a bestmove is not.
    EXPECT_TRUE(s.sync().empty() || s.linesStarting("bestmove").empty());
    long long t0 = monotonicMs();
    s.send("ponderhit");
    std::string after = s.bestmove(5000);
    EXPECT_LT(monotonicMs() - t0, 3000);
    Referee r;
    r.play(game);
    EXPECT_TRUE(r.isLegal(bestMoveOf(after))) << after;
}

TEST(UciE2E, StopDuringPonderGivesALegalMoveOfThePonderedPosition) {
    START_SESSION(s);
    s.send("setoption name Ponder value true");
    s.send("position startpos moves e2e4 e7e5 g1f3");
    s.send("go ponder wtime 60000 btime 60000");
    s.waitFor("info depth 2 ", 3000);
    EXPECT_TRUE(s.linesStarting("bestmove").empty()) << "no bestmove while pondering";
    long long t0 = monotonicMs();
    s.send("stop");
    std::string best = s.bestmove(3000);
    EXPECT_LT(monotonicMs() - t0, 700);
    Referee r;
    r.play("e2e4 e7e5 g1f3");
    EXPECT_TRUE(r.isLegal(bestMoveOf(best))) << best;
    // A bestmove has been given, so no second one may follow the "stop".
    EXPECT_TRUE(s.sync().empty());
}

TEST(UciE2E, PonderSearchThatEndsByItselfWaitsForPonderhit) {
    START_SESSION(s);
    s.send("setoption name Ponder value true");
    const std::string moves = "e2e4 c7c5 g1f3";
    s.send("position startpos moves " + moves);
    // A depth limit ends the ponder search long before the interface decides.
    s.send("go ponder depth 3");
    s.waitFor("info depth 3 ", 5000);
    // The depth limit is reached by now, but the result has to be held back until the interface
    // decides.
    std::vector<std::string> before = s.sync();
    for (const std::string& l : before) EXPECT_NE(l.rfind("bestmove", 0), 0u) << "bestmove before ponderhit";
    s.send("ponderhit");
    std::string best = s.bestmove(3000);
    Referee r;
    ASSERT_TRUE(r.play(moves));
    EXPECT_TRUE(r.isLegal(bestMoveOf(best))) << best;
    EXPECT_TRUE(s.sync().empty()) << "exactly one bestmove";

    // The same, answered by stop (the interface's expected move was wrong).
    s.send("position startpos moves " + moves);
    s.send("go ponder depth 3");
    s.waitFor("info depth 3 ", 5000);
    s.send("stop");
    best = s.bestmove(3000);
    EXPECT_TRUE(r.isLegal(bestMoveOf(best))) << best;
    EXPECT_TRUE(s.sync().empty()) << "exactly one bestmove";
    // With no search open both commands must be silent; a bestmove here would be taken by an
    // interface for the answer to its next "go".
    s.send("stop");
    s.send("ponderhit");
    EXPECT_TRUE(s.sync().empty()) << "nothing is owed any more";
}

TEST(UciE2E, MultiPVLines) {
    START_SESSION(s);
    s.send("setoption name MultiPV value 3");
    s.send("position startpos");
    s.send("go depth 3");
    s.bestmove();
    std::vector<std::string> lines = s.linesStarting("info multipv ");
    // Counts the lines shown at depth 3 by their rank, 1 to 3; element 0 is not used.
    int at3[4] = {0, 0, 0, 0};
    for (const std::string& l : lines) {
        std::vector<std::string> w = words(l);
        ASSERT_GE(w.size(), 6u);
        int n = std::stoi(w[2]);
        // Must stay ahead of the count below, which uses n as an index. In "info multipv 2 depth
        // 3" the rank is word 2 and the depth word 4.
        ASSERT_TRUE(n >= 1 && n <= 3) << l;
        EXPECT_EQ(w[3], "depth");
        if (w[4] == "3") at3[n]++;
    }
    // At least one and not exactly one, since a line may be shown more than once at the same
    // depth.
    EXPECT_GE(at3[1], 1);
    EXPECT_GE(at3[2], 1);
    EXPECT_GE(at3[3], 1);

    // Clamped to 32; three legal moves make three lines.
    s.send("setoption name MultiPV value 50");
    s.send("position fen 7k/8/8/8/8/8/8/K7 w - - 0 1");
    s.send("go depth 2");
    s.bestmove();
    int maxLine = 0;
    // The king on a1 can go to a2, b1 and b2 only, so the highest rank is 3 even though 32 lines
    // are allowed.
    for (const std::string& l : s.linesStarting("info multipv ")) maxLine = std::max(maxLine, std::stoi(words(l)[2]));
    EXPECT_EQ(maxLine, 3) << "one line per legal king move";
}

// Off by default; once on, every thinking line carries "wdl W D L" after the
// score, per mille and adding up to 1000; off again, none does.
TEST(UciE2E, ShowWdlAddsTheOutcomeToThinkingLines) {
    START_SESSION(s);
    s.send("position startpos moves e2e4");
    s.send("go depth 4");
    s.bestmove();
    for (const std::string& l : s.linesStarting("info depth ")) EXPECT_EQ(l.find(" wdl "), std::string::npos) << l;

    s.send("setoption name UCI_ShowWDL value true");
    s.send("go depth 4");
    s.bestmove();
    // Every depth with one thread; with helpers, one of them may complete
    // the depth before the main worker has shown the ones below it.
    int withScore = 0, deepest = 0;
    for (const std::string& l : s.linesStarting("info depth ")) {
        const std::vector<std::string> w = words(l);
        // Looks the words up by name, because the fields behind the score move when "wdl" is
        // added.
        auto score = std::find(w.begin(), w.end(), "score");
        if (score == w.end()) continue;
        withScore++;
        deepest = std::max(deepest, std::stoi(w[2]));
        auto wdl = std::find(w.begin(), w.end(), "wdl");
        ASSERT_NE(wdl, w.end()) << l;
        // The three numbers read below must lie inside the line. "wdl 300 600 100" would pass with
        // its sum of 1000.
        ASSERT_LT(wdl + 3, w.end()) << l;
        EXPECT_LT(score, wdl) << l;
        EXPECT_EQ(std::stoi(wdl[1]) + std::stoi(wdl[2]) + std::stoi(wdl[3]), 1000) << l;
    }
    EXPECT_EQ(deepest, 4);
    EXPECT_GE(withScore, 1);

    s.send("setoption name UCI_ShowWDL value false");
    s.send("go depth 3");
    s.bestmove();
    for (const std::string& l : s.linesStarting("info depth ")) EXPECT_EQ(l.find(" wdl "), std::string::npos) << l;
}

TEST(UciE2E, Options) {
    START_SESSION(s);
    s.send("setoption name Hash value 4");
    s.send("setoption name Hash value 0");
    s.send("setoption name Hash value -5");
    s.send("setoption name Clear Hash");
    s.send("setoption name MultiPV value 0");
    s.send("setoption name NoSuchOption value 1");
    s.send("setoption nonsense");
    // Values in range, "Clear Hash" and the line without "name" are silent, so four of the seven
    // commands leave a report. The comparison covers wording and order, and shows that a bad value
    // is moved to the nearest limit and not dropped.
    EXPECT_EQ(s.sync(), (std::vector<std::string>{"info string Hash 0 is outside 4..4096: set to 4",
                                                  "info string Hash -5 is outside 4..4096: set to 4",
                                                  "info string MultiPV 0 is outside 1..32: set to 1",
                                                  "info string unknown option NoSuchOption"}));
    s.send("setoption name Book File value /nonexistent/book.bin");
    EXPECT_TRUE(s.sync().empty()) << "with the own book off the name is only stored";
    s.send("setoption name OwnBook value true");
    // The file is looked for when the book is switched on, so the missing one is reported now and
    // not when it was named.
    EXPECT_EQ(s.sync(), std::vector<std::string>{"info string book file not found"});
    s.send("setoption name OwnBook value false");
    EXPECT_TRUE(s.sync().empty());
    s.send("position startpos");
    s.send("go depth 3");
    EXPECT_TRUE(Referee().isLegal(bestMoveOf(s.bestmove())));
}

TEST(UciE2E, QuitDuringSearchEndsTheProgram) {
    START_SESSION(s);
    s.send("position startpos");
    s.send("go infinite");
    s.waitFor("info depth 1 ", 3000);
    long long t0 = monotonicMs();
    s.send("quit");
    // "quit" has to end the search by itself, with no "stop" before it, and leave with status 0.
    EXPECT_EQ(s.engine.wait(3000), 0);
    EXPECT_LT(monotonicMs() - t0, 1500);
}

TEST(UciE2E, MateScoresAreInMoves) {
    START_SESSION(s);
    struct Case {
        const char* fen;
        const char* score;
    } cases[] = {
        // White mates at once with Qg7 or Qh7 (the king on g6 guards both).
        {"7k/1Q6/6K1/8/8/8/8/8 w - - 0 1", "mate 1"},
        // Black to move is mated next move whatever it does.
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", "mate -1"},
    };
    for (const Case& c : cases) {
        s.send(std::string("position fen ") + c.fen);
        s.send("go depth 4");
        std::string best = s.bestmove();
        std::vector<std::string> info = s.linesStarting("info depth ");
        ASSERT_FALSE(info.empty()) << c.fen;
        // The blank after the score matters: without it "mate 1" would also be found in "mate 12".
        // A negative score means that the side to move is mated: after the forced king move to b8,
        // the rook mates on h8, which counts as one move and not two plies.
        EXPECT_NE(info.back().find(std::string("score ") + c.score + " "), std::string::npos) << info.back();
        Referee r;
        ASSERT_TRUE(r.setFen(c.fen));
        EXPECT_TRUE(r.isLegal(bestMoveOf(best))) << best;
    }
    // No legal move at all: still one answer, the null move.
    s.send("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    s.send("go depth 3");
    // Compared as a whole line, so no "ponder" part may follow the null move.
    EXPECT_EQ(s.bestmove(5000), "bestmove 0000");
}

// A random game of the given length in which the side to move always has a
// move. The referee's own record is re-based on the current FEN before it
// fills up, so games longer than the record can be made too.
std::vector<std::string> randomGame(int plies, unsigned seed) {
    // Tries one seed after another until a game reaches the full length. The standard fixes the
    // output of mt19937, and the move is picked with a plain remainder, so the same arguments give
    // the same game as long as the order of the legal moves stays the same.
    for (;; seed++) {
        std::mt19937 rng(seed);
        Referee r;
        std::vector<std::string> game;
        while (int(game.size()) < plies) {
            // Setting up the current FEN one move before the limit lets the referee go on. The
            // moves stay in game, which is separate from the record and has no such limit.
            if (r.engine().game.count + 1 >= u32(MAX_GAME_MOVES)) {
                char fen[256];
                r.engine().getFENPosition(fen);
                if (!r.setFen(fen)) break;
            }
            std::vector<std::string> moves = r.legalMoves();
            if (moves.empty()) break;
            std::string m = moves[rng() % moves.size()];
            if (!r.play(m)) break;
            game.push_back(m);
        }
        // A game mated or stalemated on its last ply is thrown away as well, because the tests
        // then ask the engine for a move there. Repetition and the fifty-move rule are not looked
        // at in this loop.
        if (int(game.size()) == plies && !r.legalMoves().empty()) return game;
    }
}

// Joins the first count moves with single blanks: count 2 of e2e4, e7e5, g1f3 gives "e2e4 e7e5". A
// count beyond the end takes the whole game.
std::string join(const std::vector<std::string>& moves, size_t count) {
    std::string out;
    for (size_t i = 0; i < count && i < moves.size(); i++) {
        if (i) out += ' ';
        out += moves[i];
    }
    return out;
}

TEST(UciE2E, LongGameIsReadWholeAndAnswered) {
    // Stays below the record's 2048 moves but makes a very long line: 2000 moves of at least four
    // characters and 1999 blanks are 9999 characters before the command words. An input buffer of
    // fixed size would cut the game short.
    std::vector<std::string> game = randomGame(2000, 7);
    START_SESSION(s);
    std::string moves = join(game, game.size());
    s.send("position startpos moves " + moves);
    s.send("go depth 3");
    std::string best = s.bestmove();
    // Nothing was read after the "position" line, so this covers its replies as well as those of
    // the search.
    EXPECT_TRUE(s.linesStarting("info string").empty());
    Referee r;
    ASSERT_TRUE(r.play(moves));
    EXPECT_TRUE(r.isLegal(bestMoveOf(best))) << best;
}

// A game longer than the record is refused as a whole, as an invalid
// position is: searching where the record filled up would answer for a
// game the interface did not send. The record's full length still plays.
TEST(UciE2E, GameBeyondCapacityIsRefused) {
    // Twenty moves over the limit. As the game goes on past the limit, the position at exactly
    // MAX_GAME_MOVES is sure to have a legal move for the search below.
    std::vector<std::string> game = randomGame(MAX_GAME_MOVES + 20, 11);
    START_SESSION(s);
    s.send("position startpos moves " + join(game, MAX_GAME_MOVES));
    EXPECT_TRUE(s.sync().empty());
    s.send("go depth 2");
    std::string best = s.bestmove();
    Referee r;
    ASSERT_TRUE(r.play(join(game, MAX_GAME_MOVES)));
    EXPECT_TRUE(r.isLegal(bestMoveOf(best))) << best;

    s.send("position startpos moves " + join(game, game.size()));
    std::vector<std::string> out = s.sync();
    ASSERT_EQ(out.size(), 1u);
    // The number in the text is the value of MAX_GAME_MOVES, so a change of that constant needs a
    // change here too. Only the start of the echo is compared, down to the first move.
    EXPECT_EQ(out[0].rfind("info string position refused, more moves than the game record holds (2048): startpos "
                           "moves " + game[0],
                           0),
              0u)
        << out[0];
    s.send("go depth 2");
    EXPECT_EQ(s.bestmove(), "bestmove 0000");
    // Only the lines of the last wait count here; the refusal itself was already taken by sync.
    EXPECT_EQ(s.linesStarting("info string"),
              std::vector<std::string>{
                  "info string no position to search: the last position command was refused"});
}

// A position already over gets no search: the score says how it ended, and
// the move is the null one; an infinite search still waits for "stop".
TEST(UciE2E, FinishedPositionIsScoredWithoutSearch) {
    // The forbidden "info depth [1-9].*" is what proves that no search ran. In the third case the
    // mate comes from moves played in the list, so the end of the game must be noticed after them
    // and not just in a FEN.
    const ScriptCase cases[] = {
        {"mated", {"position fen 7k/5Q2/6K1/8/8/8/8/8 w - - 0 1 moves f7g7", "go depth 5"},
         {"info depth 0 score mate 0", "bestmove 0000"}, {"info depth [1-9].*"}},
        {"stalemated", {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go wtime 1000 btime 1000"},
         {"info depth 0 score cp 0", "bestmove 0000"}, {"info depth [1-9].*", "info depth 0 score mate.*"}},
        {"mated in the game", {"position startpos moves f2f3 e7e5 g2g4 d8h4", "go movetime 500"},
         {"info depth 0 score mate 0", "bestmove 0000"}, {"info depth [1-9].*"}},
        {"infinite on a mate", {"position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "go infinite", "stop"},
         {"info depth 0 score mate 0", "bestmove 0000"}, {}},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.what);
        START_SESSION(s);
        playScript(s, c, 10000);
    }
}

// The commands that testing frameworks and users expect of a UCI engine:
// "go perft" in the common form, "d" and "eval".
TEST(UciE2E, PerftBoardAndEvaluationCommands) {
    START_SESSION(s);
    s.send("position startpos moves e2e4");
    s.send("go perft 1");
    std::vector<std::string> out = s.sync();
    ASSERT_EQ(out.size(), 22u);
    EXPECT_EQ(out[0].size(), 7u) << out[0];
    EXPECT_EQ(out.back(), "Nodes searched: 20");
    EXPECT_EQ(out[20], "");
    for (int i = 0; i < 20; i++) EXPECT_TRUE(std::regex_match(out[i], std::regex("[a-h][78][a-h][56]: 1"))) << out[i];

    // Counts from an independent count: perft 3 of the start position is 8902,
    // of which 600 follow e2e4.
    s.send("position startpos");
    s.send("go perft 3");
    out = s.sync();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), "Nodes searched: 8902");
    EXPECT_EQ(std::count(out.begin(), out.end(), std::string("e2e4: 600")), 1);
    s.send("go perft");  // no depth: nothing
    EXPECT_TRUE(s.sync().empty());

    s.send("position fen 8/P7/8/8/8/8/8/k6K w - - 0 1 moves a7a8Q");
    s.send("d");
    out = s.sync();
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out[1], "| Q |   |   |   |   |   |   |   |");
    EXPECT_EQ(out[out.size() - 3], "Black to play");
    EXPECT_EQ(out[out.size() - 2], "Fen: Q7/8/8/8/8/8/8/k6K b - - 0 1");
    EXPECT_TRUE(std::regex_match(out.back(), std::regex("Key: [0-9a-f]{16}"))) << out.back();

    // "eval" is -evaltrace's report of the position on the board.
    const std::string fen = "r4rk1/ppp2ppp/2n5/3q4/3P2b1/2PB1N2/P4PPP/R2Q1RK1 b - - 0 14";
    EngineProcess tool;
    ASSERT_TRUE(tool.start(VARDEK_BIN, {"-evaltrace", fen}));
    EXPECT_EQ(tool.wait(10000), 0);
    std::vector<std::string> trace = tool.readAll(10000);
    ASSERT_FALSE(trace.empty());
    s.send("position fen " + fen);
    s.send("eval");
    // Compares the whole output of two processes, so the report must depend on the position alone
    // and not on how it was asked for.
    EXPECT_EQ(s.sync(), trace);
}

// Far more threads than processors: "stop" still ends the search with a legal move.
TEST(UciE2E, StopWithManyThreadsAnswersALegalMove) {
    START_SESSION(s);
    s.send("setoption name Threads value 64");
    s.send("position startpos moves e2e4");
    s.send("go infinite");
    s.sync();  // the search runs meanwhile
    s.send("stop");
    const std::string best = s.bestmove();
    Referee r;
    ASSERT_TRUE(r.play("e2e4"));
    EXPECT_TRUE(r.isLegal(bestMoveOf(best))) << best;
}

}  // namespace

// With UCI_Chess960 on, castling is the king taking its own rook, in and out:
// in "position ... moves", in "searchmoves", in "info ... pv" and in
// "bestmove"; FENs come out as Shredder-FEN. Off, standard chess is as it was.
TEST(UciE2E, Chess960CastlesAsKingTakesRook) {
    START_SESSION(s);
    s.send("setoption name UCI_Chess960 value true");
    // The letters for castling are the files of the rooks, here e and a, in capitals for White.
    // The king stands on b1: taking the rook on e1 puts them on g1 and f1, taking the one on a1
    // puts them on c1 and d1.
    const std::string start = "rk2r3/pppppppp/8/8/8/8/PPPPPPPP/RK2R3 w EAea - 0 1";
    const struct {
        std::string moves, fen;
    } played[] = {
        {"b1e1", "rk2r3/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 b ea - 1 1"},
        {"b1a1", "rk2r3/pppppppp/8/8/8/8/PPPPPPPP/2KRR3 b ea - 1 1"},
        {"b1e1 b8e8", "r4rk1/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 w - - 2 2"},
    };
    for (const auto& p : played) {
        s.send("position fen " + start + " moves " + p.moves);
        s.send("printFEN");
        const std::vector<std::string> out = s.sync();
        ASSERT_EQ(out.size(), 1u) << p.moves;
        EXPECT_EQ(out[0], p.fen) << p.moves;
    }

    s.send("position fen " + start);
    // With the search held to the castling move, both the bestmove and the variation have to
    // contain it, so its spelling is tested whatever the engine would prefer.
    s.send("go depth 3 searchmoves b1e1");
    EXPECT_EQ(bestMoveOf(s.bestmove()), "b1e1");
    bool inPv = false;
    for (const std::string& l : s.linesStarting("info depth "))
        inPv = inPv || l.find(" pv b1e1") != std::string::npos;
    EXPECT_TRUE(inPv) << "the castling is written the same way in the variation";

    // Castling mates at once, and only castling does: the king stays on g1.
    s.send("ucinewgame");
    s.send("position fen 4rkr1/4p1p1/8/8/8/8/8/6KR w H - 0 1");
    s.send("go depth 3");
    EXPECT_EQ(bestMoveOf(s.bestmove()), "g1h1");

    // The standard start, castled on the short side as the king takes the rook.
    s.send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1");
    s.send("printFEN");
    std::vector<std::string> out = s.sync();
    ASSERT_EQ(out.size(), 1u);
    // "ha" are Black's rights in letters of rook files. The count of 5 runs from e7e5, the last
    // pawn move: four piece moves and the castling.
    EXPECT_EQ(out[0], "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b ha - 5 4");
    s.send("go depth 4");
    const std::string best = bestMoveOf(s.bestmove());
    Referee ref;
    // The referee needs the same mode before the moves are played, or e1h1 would not be read as
    // castling.
    ref.engine().chess960 = true;
    ref.startpos();
    ASSERT_TRUE(ref.play("e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1"));
    EXPECT_TRUE(ref.play(best)) << best;

    s.send("setoption name UCI_Chess960 value false");
    s.send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1");
    s.send("printFEN");
    out = s.sync();
    ASSERT_EQ(out.size(), 1u);
    // The same game with the castling written e1g1 reaches the same board, and the rights are back
    // to "kq". The mode must leave no trace once it is off.
    EXPECT_EQ(out[0], "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4");
}
