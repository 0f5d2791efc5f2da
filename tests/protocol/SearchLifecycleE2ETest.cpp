// The search's life cycle in both protocols, over pipes: lines that start,
// stop, interrupt and replace searches. Each case runs as one burst (a GUI's
// buffered writes arrive together) and again with a short pause where the
// faults showed, between a search's start and the line that ends it; with
// one search thread and with two.
//
// The sessions are judged by the protocol, not by a fixed transcript:
//   UCI: exactly one bestmove per go, in order, legal in the position of its
//     go (0000 only when that position has no legal move or was refused),
//     none missing at the end; a search that waits for stop answers only
//     after the line that ends it was sent; thinking lines name a move of
//     the position being searched.
//   xboard: the moves the engine sends are legal for the side it plays in
//     the game as it stands (never a move of an old game, never the
//     opponent's move echoed); each "?" while it thinks on its own move is
//     honoured at once; "pong N" comes after the moves it waited for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/EngineProcess.h"
#include "support/PositionReferee.h"
#include "support/TimedTranscript.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int SLOWDOWN = 8;  // instrumented builds answer that much later
#else
constexpr int SLOWDOWN = 1;
#endif
// Start-up, and the replies to isready / ping when no search holds them back.
constexpr int HANDSHAKE_MS = 20000;
// What the engine gets, after the last line, to give the answers it owes.
constexpr int OWED_ANSWER_MS = 1000 * SLOWDOWN;
// An honoured "?" moves at once; the searches it cuts short would think
// for a minute.
constexpr int MOVE_NOW_MS = 1000 * SLOWDOWN;
// Marks the place of a case's pause; the burst has none.
const std::string PAUSE = "~";

enum class Protocol { UCI, XBOARD };

struct LifecycleCase {
    const char* name;
    Protocol protocol;
    std::vector<std::string> lines;
    // The bestmoves (UCI) or moves (xboard) the lines ask for; the oracle's
    // own count must agree.
    int answers;
};

// A burst, or a pause of the given length at each PAUSE.
struct Timing {
    const char* name;
    int pauseMs;
};
constexpr int NO_PAUSE = -1;

const LifecycleCase CASES[] = {
    // ---- UCI ----
    {"StopOfTheSecondSearch", Protocol::UCI,
     {"position startpos", "go infinite", "stop", "position startpos moves e2e4", "go infinite", PAUSE, "stop"}, 2},
    {"SecondSearchPlaysForItsOwnSide", Protocol::UCI,
     {"position startpos moves e2e4", "go infinite", "stop", "position startpos moves e2e4 e7e5", "go infinite", PAUSE,
      "stop"},
     2},
    {"PonderStoppedTwice", Protocol::UCI,
     {"position startpos moves e2e4 e7e5", "go ponder", PAUSE, "stop", "stop"}, 1},
    {"PonderStoppedTwiceAfterASearch", Protocol::UCI,
     {"position startpos moves e2e4", "go infinite", "stop", "position startpos moves e2e4 e7e5", "go ponder", PAUSE,
      "stop", "stop"},
     2},
    {"PonderhitEndsPondering", Protocol::UCI,
     {"position startpos moves e2e4 e7e5", "go ponder wtime 2000 btime 2000", PAUSE, "ponderhit"}, 1},
    {"NewGameDuringInfiniteWaitsForStop", Protocol::UCI,
     {"position startpos", "go infinite", "ucinewgame", PAUSE, "stop", "position startpos moves d2d4", "go depth 2"},
     2},
    {"GoDuringInfiniteEndsItFirst", Protocol::UCI, {"position startpos", "go infinite", PAUSE, "go depth 2"}, 2},
    {"StopAfterAFinishedSearchOwesNothing", Protocol::UCI,
     {"position startpos", "go depth 1", "stop", "go depth 1", PAUSE, "stop", "stop"}, 2},
    {"HeldNullMoveOfMatedPositionAnswersNextPosition", Protocol::UCI,
     {"position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "go infinite", PAUSE, "position startpos", "go depth 2"}, 2},
    {"HeldNullMoveOfStalematedPositionAnswersNextGo", Protocol::UCI,
     {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go infinite", PAUSE, "go depth 1"}, 2},
    {"HeldNullMoveOfRefusedPositionAnswersNextPosition", Protocol::UCI,
     {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", "go infinite", PAUSE, "position startpos", "go depth 2"}, 2},

    // ---- xboard: the engine thinks as Black on d2d4 with a minute a move ----
    {"MoveNowAfterNewIsIgnored", Protocol::XBOARD, {"new", "st 60", "d2d4", PAUSE, "new", "?", "ping 1"}, 0},
    {"MoveNowAfterForceIsIgnored", Protocol::XBOARD, {"new", "st 60", "d2d4", PAUSE, "force", "?", "ping 1"}, 0},
    {"MoveNowAfterResultIsIgnored", Protocol::XBOARD,
     {"new", "st 60", "d2d4", PAUSE, "result 1-0 {x}", "?", "ping 1"}, 0},
    {"NewGameMovesForWhite", Protocol::XBOARD,
     {"new", "st 60", "d2d4", PAUSE, "new", "st 1", "go", "?", "ping 1"}, 1},
    {"MoveNowWhileThinking", Protocol::XBOARD, {"new", "st 60", "d2d4", PAUSE, "?", "ping 1"}, 1},
    {"SecondMoveNowFindsNoSearch", Protocol::XBOARD, {"new", "st 60", "d2d4", PAUSE, "?", "?", "ping 1"}, 1},
    {"MoveNowBehindForceAndGo", Protocol::XBOARD,
     {"new", "st 60", "d2d4", PAUSE, "force", "?", "go", "?", "ping 1"}, 1},
    {"MoveNowBehindNewAndGo", Protocol::XBOARD, {"new", "st 60", "d2d4", PAUSE, "new", "?", "go", "?", "ping 1"}, 1},
    {"MoveNowBehindGoAfterAMove", Protocol::XBOARD,
     {"new", "st 60", "d2d4", PAUSE, "?", "go", "?", "ping 1"}, 2},
    {"MoveNowBehindResultAndNewGame", Protocol::XBOARD,
     {"new", "st 60", "d2d4", PAUSE, "result 1-0 {x}", "new", "go", "?", "ping 1"}, 1},
};

// The faults' windows lie between a few milliseconds and a few tens,
// depending on the machine and the thread count. An instrumented engine is
// slow to start each session: there the burst, one short pause and one long.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const Timing TIMINGS[] = {{"Burst", NO_PAUSE}, {"Pause10ms", 10}, {"Pause40ms", 40}};
#else
const Timing TIMINGS[] = {{"Burst", NO_PAUSE}, {"Pause2ms", 2},   {"Pause5ms", 5},
                          {"Pause10ms", 10},   {"Pause20ms", 20}, {"Pause40ms", 40}};
#endif
const int THREAD_COUNTS[] = {1, 2};

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// A line of the case as sent, with the time of its burst.
struct SentLine {
    std::string text;
    long long atMs;
};

// ---- UCI oracle ----

// What one "go" is owed.
struct OwedBestmove {
    std::string go;
    std::vector<std::string> legal;  // empty: only 0000 will do
    bool waits = false;              // infinite or ponder: no answer before the line that ends it
    long long endedAtMs = -1;        // when that line was sent
};

bool waitsForStop(const std::string& go) {
    const std::vector<std::string> w = words(go);
    return w.size() == 1 || contains(w, "infinite") || contains(w, "ponder");
}

// Sets the referee to a "position" line; false when the engine must refuse it.
bool applyPosition(PositionReferee& referee, const std::string& line) {
    const std::vector<std::string> w = words(line);
    std::size_t next = 2;
    if (w.size() >= 2 && w[1] == "startpos") {
        referee.startpos();
    } else if (w.size() >= 2 && w[1] == "fen") {
        std::string fen;
        for (; next < w.size() && w[next] != "moves"; next++) fen += w[next] + " ";
        if (!referee.setFen(fen)) return false;
    } else {
        return false;
    }
    if (next < w.size() && w[next] == "moves") {
        for (next++; next < w.size(); next++) EXPECT_TRUE(referee.play(w[next])) << "the case's own move: " << line;
    }
    return true;
}

std::vector<OwedBestmove> owedBestmoves(const std::vector<SentLine>& sent) {
    std::vector<OwedBestmove> owed;
    PositionReferee referee;
    bool refused = false;
    int waiting = -1;  // the "go" still waiting for the line that ends it
    for (const SentLine& s : sent) {
        const bool isGo = s.text == "go" || startsWith(s.text, "go ");
        const bool endsWait = isGo || startsWith(s.text, "position") || s.text == "stop" || s.text == "ponderhit";
        if (endsWait && waiting >= 0) {
            owed[std::size_t(waiting)].endedAtMs = s.atMs;
            waiting = -1;
        }
        if (startsWith(s.text, "position")) refused = !applyPosition(referee, s.text);
        if (!isGo) continue;
        OwedBestmove o;
        o.go = s.text;
        if (!refused) o.legal = referee.legalMoves();
        o.waits = waitsForStop(s.text);
        if (o.waits) waiting = int(owed.size());
        owed.push_back(o);
    }
    return owed;
}

// The faults of a UCI session, one line each.
std::vector<std::string> judgeUci(const std::vector<SentLine>& sent, const std::vector<TimedLine>& received) {
    const std::vector<OwedBestmove> owed = owedBestmoves(sent);
    std::vector<std::string> faults;
    std::size_t answered = 0;
    for (const TimedLine& line : received) {
        const std::vector<std::string> w = words(line.text);
        if (w.empty()) continue;
        if (w[0] == "info") {
            // Thinking belongs to the go that has not been answered yet.
            const auto pv = std::find(w.begin(), w.end(), "pv");
            if (pv == w.end() || pv + 1 == w.end() || answered >= owed.size()) continue;
            const OwedBestmove& o = owed[answered];
            if (!contains(o.legal, pv[1]))
                faults.push_back("thinking for another position than that of \"" + o.go + "\": " + line.text);
            continue;
        }
        if (w[0] != "bestmove") continue;
        if (answered >= owed.size()) {
            faults.push_back("a bestmove no go asked for: " + line.text);
            continue;
        }
        const OwedBestmove& o = owed[answered++];
        const std::string move = w.size() >= 2 ? w[1] : "";
        if (o.legal.empty() && move != "0000")
            faults.push_back("\"" + o.go + "\" has no position or no legal move, yet: " + line.text);
        if (!o.legal.empty() && !contains(o.legal, move))
            faults.push_back("not a legal move of \"" + o.go + "\"'s position: " + line.text);
        if (o.waits && line.atMs < o.endedAtMs)
            faults.push_back("\"" + o.go + "\" answered before the line that ends it: " + line.text);
    }
    if (answered < owed.size())
        faults.push_back(std::to_string(owed.size() - answered) + " of " + std::to_string(owed.size()) +
                         " bestmoves missing");
    return faults;
}

// ---- xboard oracle ----

constexpr int NO_SIDE = -1;

// A move the engine owes: asked for by "?" while it thought on its own move.
struct OwedMove {
    std::vector<std::string> legal;  // empty when the position is not known
    long long askedAtMs;
};

struct OwedPong {
    std::string pong;
    std::size_t movesBefore;  // the engine's moves that must come first
};

struct XboardJudgement {
    std::vector<OwedMove> moves;
    std::vector<OwedPong> pongs;
    std::string finalPosition;  // pieces and side to move at the end; empty when not known
};

bool isCoordinateMove(const std::string& text) {
    static const std::regex move("[a-h][1-8][a-h][1-8][qrbn]?");
    return std::regex_match(text, move);
}

// Replays the game as the lines make it, with the engine's moves taken in
// order from `played` as they are owed; with fewer moves played than owed,
// the rest of the game is not known and their legality is not checked.
XboardJudgement replayXboard(const std::vector<SentLine>& sent, const std::vector<std::string>& played) {
    XboardJudgement j;
    PositionReferee referee;
    bool known = true;
    bool whiteToMove = true;
    int engineSide = BLACK;
    bool gameOver = false;
    auto thinking = [&] { return !gameOver && engineSide == (whiteToMove ? WHITE : BLACK); };
    for (const SentLine& s : sent) {
        if (s.text == "new") {
            referee.startpos();
            known = whiteToMove = true;
            engineSide = BLACK;
            gameOver = false;
        } else if (s.text == "force") {
            engineSide = NO_SIDE;
        } else if (s.text == "go") {
            engineSide = whiteToMove ? WHITE : BLACK;
        } else if (startsWith(s.text, "result")) {
            gameOver = true;
        } else if (startsWith(s.text, "ping ")) {
            j.pongs.push_back({"pong " + s.text.substr(5), j.moves.size()});
        } else if (s.text == "?") {
            if (!thinking()) continue;
            j.moves.push_back({known ? referee.legalMoves() : std::vector<std::string>{}, s.atMs});
            if (j.moves.size() <= played.size() && known)
                known = referee.play(played[j.moves.size() - 1]);
            else
                known = false;
            whiteToMove = !whiteToMove;
        } else if (isCoordinateMove(s.text)) {
            EXPECT_FALSE(thinking() || gameOver) << "the case's own move while the engine is on move: " << s.text;
            EXPECT_TRUE(referee.play(s.text)) << "the case's own move: " << s.text;
            whiteToMove = !whiteToMove;
        }
    }
    if (known) j.finalPosition = referee.placementAndSide();
    return j;
}

// The faults of an xboard session, one line each. `closedAt` counts the
// lines received before the test's closing lines were sent: the pongs the
// case asked for must not need those. `engineFen` is the engine's own FEN
// at the end.
std::vector<std::string> judgeXboard(const std::vector<SentLine>& sent, const std::vector<TimedLine>& received,
                                     std::size_t closedAt, const std::string& engineFen) {
    std::vector<std::string> played;
    std::vector<long long> playedAt;
    for (const TimedLine& l : received)
        if (startsWith(l.text, "move ")) {
            played.push_back(l.text.substr(5));
            playedAt.push_back(l.atMs);
        }
    const XboardJudgement j = replayXboard(sent, played);
    std::vector<std::string> faults;
    if (played.size() != j.moves.size())
        faults.push_back(std::to_string(played.size()) + " moves sent, " + std::to_string(j.moves.size()) + " owed");
    for (std::size_t i = 0; i < std::min(played.size(), j.moves.size()); i++) {
        const OwedMove& o = j.moves[i];
        if (!o.legal.empty() && !contains(o.legal, played[i]))
            faults.push_back("move " + played[i] + " is not one of the engine's side in the game as it stands");
        if (playedAt[i] - o.askedAtMs > MOVE_NOW_MS)
            faults.push_back("\"?\" not honoured: move " + played[i] + " came " +
                             std::to_string(playedAt[i] - o.askedAtMs) + " ms after it");
    }
    for (const OwedPong& p : j.pongs) {
        std::size_t movesSeen = 0;
        bool found = false;
        std::size_t pongAt = 0;
        for (; pongAt < received.size(); pongAt++) {
            if (startsWith(received[pongAt].text, "move ")) movesSeen++;
            if (received[pongAt].text == p.pong) {
                found = true;
                break;
            }
        }
        if (!found)
            faults.push_back("no " + p.pong);
        else if (movesSeen < p.movesBefore)
            faults.push_back(p.pong + " came before the move it waited for");
        else if (pongAt >= closedAt)
            faults.push_back(p.pong + " held back until the engine was put in force mode: a search still ran");
    }
    if (!j.finalPosition.empty() && engineFen.compare(0, j.finalPosition.size() + 1, j.finalPosition + " ") != 0)
        faults.push_back("the engine's game (" + engineFen + ") is not the game as it stands (" + j.finalPosition +
                         ")");
    return faults;
}

// ---- the sessions ----

using Param = std::tuple<LifecycleCase, Timing, int>;

// For GoogleTest's messages, which would otherwise print the bytes.
void PrintTo(const LifecycleCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const Timing& t, std::ostream* out) { *out << t.name; }

class SearchLifecycleE2E : public ::testing::TestWithParam<Param> {};

std::string paramName(const ::testing::TestParamInfo<Param>& info) {
    const LifecycleCase& c = std::get<0>(info.param);
    return std::string(c.protocol == Protocol::UCI ? "Uci_" : "Xboard_") + c.name + "_" +
           std::get<1>(info.param).name + "_Threads" + std::to_string(std::get<2>(info.param));
}

// The case's lines in bursts: one without pauses, else one per pause.
std::vector<std::vector<std::string>> bursts(const LifecycleCase& c, const Timing& t) {
    std::vector<std::vector<std::string>> out(1);
    for (const std::string& line : c.lines) {
        if (line != PAUSE)
            out.back().push_back(line);
        else if (t.pauseMs != NO_PAUSE)
            out.emplace_back();
    }
    return out;
}

// Thinking lines are left out: UCI's "info" (but "info string") and xboard's
// lines that start with the depth.
std::string transcript(const std::vector<SentLine>& sent, const std::vector<TimedLine>& received, long long t0) {
    std::ostringstream out;
    out << "sent:\n";
    for (const SentLine& s : sent) out << "  " << s.atMs - t0 << " ms  > " << s.text << "\n";
    out << "received, without thinking lines:\n";
    for (const TimedLine& l : received) {
        const bool thinking = (startsWith(l.text, "info") && !startsWith(l.text, "info string")) ||
                              (!l.text.empty() && std::isdigit((unsigned char)l.text[0]));
        if (!thinking) out << "  " << l.atMs - t0 << " ms  < " << l.text << "\n";
    }
    return out.str();
}

TEST_P(SearchLifecycleE2E, Session) {
    const auto& [c, timing, threads] = GetParam();
    const bool uci = c.protocol == Protocol::UCI;
    EngineProcess engine;
    ASSERT_TRUE(engine.start(VARDEK_BIN));
    TimedTranscript session(engine);
    const long long t0 = monotonicMs();
    if (uci) {
        session.sendBurst({"uci", "setoption name Threads value " + std::to_string(threads), "isready"});
        ASSERT_TRUE(session.readUntilLine("readyok", t0 + HANDSHAKE_MS)) << "no readyok";
    } else {
        session.sendBurst({"xboard", "protover 2", "cores " + std::to_string(threads), "ping 0"});
        ASSERT_TRUE(session.readUntilLine("pong 0", t0 + HANDSHAKE_MS)) << "no pong 0";
    }
    const std::size_t handshakeLines = session.received().size();

    std::vector<SentLine> sent;
    bool first = true;
    for (const std::vector<std::string>& burst : bursts(c, timing)) {
        if (!first) session.readUntil(monotonicMs() + timing.pauseMs);
        first = false;
        const long long at = session.sendBurst(burst);
        ASSERT_GE(at, 0) << "the engine stopped reading";
        for (const std::string& line : burst) sent.push_back({line, at});
    }

    // Every answer and pong the lines ask for, then lines that end whatever
    // still runs and show anything more the engine had to say.
    const std::string answer = uci ? "bestmove " : "move ";
    const std::size_t owed = uci ? owedBestmoves(sent).size() : replayXboard(sent, {}).moves.size();
    ASSERT_EQ(owed, std::size_t(c.answers)) << "the oracle and the case disagree on the answers owed";
    const std::size_t pongs = uci ? 0 : replayXboard(sent, {}).pongs.size();
    session.readUntil(monotonicMs() + (uci ? OWED_ANSWER_MS : MOVE_NOW_MS), [&] {
        return session.countStarting(answer, handshakeLines) >= owed &&
               session.countStarting("pong ", handshakeLines) >= pongs;
    });
    const std::size_t closedAt = session.received().size() - handshakeLines;
    std::string engineFen;
    if (uci) {
        session.sendBurst({"isready"});
        EXPECT_TRUE(session.readUntilLine("readyok", monotonicMs() + HANDSHAKE_MS)) << "no final readyok";
    } else {
        // A search still running (a "?" lost) ends without a move; then the
        // engine shows its game.
        session.sendBurst({"force", "ping 1000", "printFEN", "ping 1001"});
        EXPECT_TRUE(session.readUntilLine("pong 1001", monotonicMs() + HANDSHAKE_MS)) << "no final pong";
        const std::vector<TimedLine>& all = session.received();
        if (all.size() >= 2 && all.back().text == "pong 1001") engineFen = all[all.size() - 2].text;
    }
    const std::vector<TimedLine> received(session.received().begin() + std::ptrdiff_t(handshakeLines),
                                          session.received().end());
    const std::vector<std::string> faults =
        uci ? judgeUci(sent, received) : judgeXboard(sent, received, closedAt, engineFen);
    std::string list;
    for (const std::string& f : faults) list += "  " + f + "\n";
    EXPECT_TRUE(faults.empty()) << list << transcript(sent, received, t0);
    session.sendBurst({"quit"});
    EXPECT_EQ(engine.wait(HANDSHAKE_MS), 0) << "quit is a normal end";
}

INSTANTIATE_TEST_SUITE_P(, SearchLifecycleE2E,
                         ::testing::Combine(::testing::ValuesIn(CASES), ::testing::ValuesIn(TIMINGS),
                                            ::testing::ValuesIn(THREAD_COUNTS)),
                         paramName);

}  // namespace
