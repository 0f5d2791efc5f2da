#include "protocol/UciSession.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/MoveCoordinates.h"
#include "book/EngineOpeningBook.h"
#include "common/Console.h"
#include "common/Log.h"
#include "common/Text.h"
#include "engine/EngineFactory.h"
#include "protocol/CommandLoop.h"
#include "protocol/EngineOptions.h"
#include "protocol/SearchReport.h"
#include "tools/Bench.h"
#include "tools/EvalTraceTool.h"
#include "tools/Perft.h"

namespace {

// Refused text is echoed in the reply, cut to this length.
constexpr int ECHO_MAX = 100;

// "go" alone searches until "stop", as "go infinite" does.
bool isGo(const char* line) { return std::strcmp(line, "go") == 0 || startsWith(line, "go "); }

// Decimal number as atoi reads it, but saturated instead of overflowing.
long long readNumber(const char* s) { return std::strtoll(s, nullptr, 10); }

// Text from `s` up to the next blank, converted; *next is set after that blank.
long long readWordNumber(const char* s, const char** next) {
    const char* end = std::strchr(s, ' ');
    long long v = readNumber(s);
    *next = end ? end + 1 : s + std::strlen(s);
    return v;
}

bool hasNumber(const char* s) {
    while (*s == ' ') s++;
    if (*s == '-' || *s == '+') s++;
    return *s >= '0' && *s <= '9';
}

}  // namespace

UciSession::UciSession(const SessionSettings& s) : Session(s) {}

// The search thread calls this session's overrides until it is joined.
UciSession::~UciSession() { releaseEngine(); }

void UciSession::createEngine() {
    if (board) {
        board->free();
        board.reset();
    }
    EngineSizing sizing;
    sizing.hashMB = UCI_HASH_DEFAULT_MB;
    sizing.maxMB = settings.hashLimitMB;
    sizing.moveOverheadMs = settings.moveOverheadMs;
    board = newEngine(sizing);
    analyzeMode = false;
    acceptPosition();
    loadConfiguredBook();
    applyConfiguredThreads();
    loadConfiguredTablebases();
}

// Loads the book named by ownBook; on failure the own book is switched off.
void UciSession::loadOwnBook() {
    std::string unreadable;
    if (!loadOpeningBook(*board, ownBook, &unreadable)) {
        if (unreadable.empty())
            sendCommand("info string book file not found");
        else
            sendCommandf("info string book file %.200s cannot be read: %s", ownBook, unreadable.c_str());
        ownBookOn = false;
    }
}

void UciSession::setHash(long long requested) {
    // The interface was told the range; a value outside it is brought back in
    // rather than sizing a table of 0 or of terabytes.
    const int mb = engineOption(Setting::HASH).clamp(requested);
    if (!board->init(unsigned(mb))) {
        // Decision: a failed allocation keeps a working table (init falls back)
        // and the interface is told which size is in use.
        sendCommandf("info string hash table of %d MB not available, using %u MB", mb, board->hashMegabytes());
    }
}

// Starts one search; its end comes back through searchEnded.
void UciSession::runSearch(bool ponder) {
    // A book move leaves the previous search's expected reply in place;
    // start every search from a clean report state.
    board->forgetExpectedReply();
    bestmoveHeld = false;
    ponderAwaiting = ponder;
    if (startSearch(ponder)) return;
    // No legal move: the game is over, and the score says how (interfaces
    // show it and adjudicate on it). An infinite search waits for "stop"
    // even so, as pondering waits for the interface's word.
    sendCommand(board->node.inCheck() ? "info depth 0 score mate 0" : "info depth 0 score cp 0");
    answerWithoutSearch(ponderAwaiting || analyzeMode);
}

namespace {

// Words of "go" that start a new limit (and end a searchmoves list).
bool isGoKeyword(const char* p) {
    static const char* const keywords[] = {"searchmoves", "ponder", "wtime",     "btime", "winc",    "binc",
                                           "movestogo",   "depth",  "nodes",     "mate",  "movetime", "infinite"};
    for (const char* k : keywords) {
        std::size_t n = std::strlen(k);
        if (std::strncmp(p, k, n) == 0 && (p[n] == ' ' || p[n] == 0)) return true;
    }
    return false;
}

}  // namespace

// The legal move of the current position written as `word` (e2e4, e7e8q); empty when none is.
ChessMove UciSession::legalMoveNamed(const char* word, std::size_t length) {
    ChessMove moves[MAX_LIST_MOVES];
    const u32 count = board->legalMoves(moves);
    for (u32 i = 0; i < count; i++) {
        char text[8];
        const int len = moveToGameCoordinate(moves[i], text, &board->node);
        if (std::size_t(len) == length && sameMoveText(text, word, length)) return moves[i];
    }
    return ChessMove();
}

// Reads the moves after "searchmoves" up to the next keyword; returns where it stopped.
const char* UciSession::readSearchMoves(const char* p) {
    limits.searchMoveCount = 0;
    for (;;) {
        while (*p == ' ') p++;
        if (!*p || isGoKeyword(p)) return p;
        std::size_t len = std::strcspn(p, " ");
        const ChessMove m = legalMoveNamed(p, len);
        if (!m.isEmpty() && limits.searchMoveCount < u32(MAX_LIST_MOVES))
            limits.searchMoves[limits.searchMoveCount++] = m;
        p += len;
    }
}

// Every limit given applies: the clock, if any, sets the pace and depth,
// nodes and move time cap it; without a clock the move time, nodes or depth
// lead in that order, and the others cap. With no limit at all the search
// runs until "stop".
int UciSession::parseGo(const char* line) {
    // Each "go" carries all its limits: nothing is left of the last one, an
    // increment not given is none, and a clock not given has no time on it.
    ponderNextMove = false;
    analyzeMode = false;
    limits.movesToGo = 0;
    limits.clearCaps();
    for (int color : {WHITE, BLACK}) {
        limits.timeLeft[color] = 0.0f;
        limits.increment[color] = 0;
    }
    const char* p = std::strchr(line, ' ');
    bool infinite = false, clock = false;
    long long depth = -1, nodes = -1, moveTimeUs = -1, mate = -1;
    while (p && *p) {
        if (*p == ' ') {
            p++;
            continue;
        }
        const char* next = nullptr;
        if (startsWith(p, "infinite")) {
            infinite = true;
        } else if (startsWith(p, "ponder")) {
            ponderNextMove = true;
        } else if (startsWith(p, "searchmoves")) {
            next = readSearchMoves(p + 11);
        } else if (startsWith(p, "depth ")) {
            // Depth 0 would end without a move and the driver's ply tables stop at 127.
            depth = clampInt(readWordNumber(p + 6, &next), 1, MAX_PLY - 1);
        } else if (startsWith(p, "mate ")) {
            mate = clampInt(readWordNumber(p + 5, &next), 1, MAX_PLY / 2);
        } else if (startsWith(p, "nodes ")) {
            nodes = clampInt(readWordNumber(p + 6, &next), INT_MIN, INT_MAX);
        } else if (startsWith(p, "movetime ")) {
            // Microseconds must fit the engine's 32-bit field (about 35 minutes).
            long long ms = readWordNumber(p + 9, &next);
            moveTimeUs = ms > INT_MAX / 1000 ? INT_MAX : clampInt(ms * 1000, 0, INT_MAX);
        } else if (startsWith(p, "movestogo ")) {
            limits.movesToGo = clampInt(readWordNumber(p + 10, &next), 0, INT_MAX);
            clock = true;
        } else if (startsWith(p, "wtime ") || startsWith(p, "btime ")) {
            int color = p[0] == 'w' ? WHITE : BLACK;
            // Interfaces report an overstepped clock as a small negative time:
            // it means no time left, not 49 days.
            long long ms = readWordNumber(p + 6, &next);
            limits.timeLeft[color] = float(ms < 0 ? 0 : ms > UINT_MAX ? UINT_MAX : ms);
            clock = true;
        } else if (startsWith(p, "winc ") || startsWith(p, "binc ")) {
            int color = p[0] == 'w' ? WHITE : BLACK;
            limits.increment[color] = clampInt(readWordNumber(p + 5, &next), 0, INT_MAX / 1000);
        }
        if (!next) {
            const char* end = std::strchr(p, ' ');
            next = end ? end + 1 : p + std::strlen(p);
        }
        p = next;
    }
    // A mate asked for ends the search once found, under any other limit; alone
    // it searches as long as "go infinite" would, unless the mate comes first.
    if (mate > 0) limits.mateMoves = int(mate);
    if (infinite || (!clock && moveTimeUs < 0 && nodes < 0 && depth < 0)) {
        analyzeMode = true;
        limits.setMode(SearchMode::INFINITE);
        return positionRefused ? 0 : 1;
    }
    if (clock) {
        limits.setMode(SearchMode::CLOCK);
        if (moveTimeUs >= 0) limits.capMoveTime = int(moveTimeUs);
    } else if (moveTimeUs >= 0) {
        limits.searchMoveTime(int(moveTimeUs));
    } else if (nodes >= 0) {
        limits.searchNodes(nodes);
    }
    // A zero node cap still means "stop at once", not "no cap".
    if (nodes >= 0 && (clock || moveTimeUs >= 0)) limits.capNodes = nodes > 0 ? nodes : 1;
    if (depth >= 0) {
        if (clock || moveTimeUs >= 0 || nodes >= 0)
            limits.capDepth = int(depth);
        else
            limits.searchDepth(int(depth));
    }
    return positionRefused ? 0 : 1;
}

void UciSession::acceptPosition() { positionRefused = false; }

void UciSession::refusePosition(const char* text, const char* why) {
    positionRefused = true;
    sendCommandf("info string position refused, %s: %.*s", why, ECHO_MAX, text);
}

// Every "go" is owed one bestmove, also when there is nothing to search; one
// that would have waited for "stop" or "ponderhit" waits for it here too.
void UciSession::answerWithoutSearch(bool wait) {
    formatBestmove(ChessMove(), ChessMove(), heldLine);
    if (wait) {
        ponderAwaiting = false;
        bestmoveHeld = true;
    } else {
        sendCommand(heldLine);
    }
}

void UciSession::refuseGo() {
    sendCommand("info string no position to search: the last position command was refused");
    answerWithoutSearch(ponderNextMove || analyzeMode);
}

// Says which move of the list could not be played, and why.
void UciSession::reportRefusedMove(const char* list, u32 playedBefore) {
    u32 index = board->game.count - playedBefore;
    const char* p = list;
    for (u32 i = 0; i < index && p; i++) {
        p = std::strchr(p, ' ');
        if (p) p++;
    }
    char word[16] = "";
    if (p) {
        size_t n = std::strcspn(p, " ");
        if (n > 15) n = 15;
        std::memcpy(word, p, n);
        word[n] = 0;
    }
    sendCommandf("info string illegal move %s, later moves not played: searching the position before it", word);
}

// A game longer than the record is refused as a whole: searching the
// position where the record filled would answer for a game not asked about.
int UciSession::playMoveList(const char* text, const char* list) {
    u32 before = board->game.count;
    if (board->setMoveSquareList(list)) return 1;
    if (!board->gameRecordHasRoom()) {
        char why[64];
        std::snprintf(why, sizeof why, "more moves than the game record holds (%d)", MAX_GAME_MOVES);
        refusePosition(text, why);
        return 0;
    }
    reportRefusedMove(list, before);
    return 1;
}

// A position that cannot be set up is refused as a whole: the next "go" has
// nothing to search rather than a position the interface did not send.
int UciSession::parsePosition(const char* line) {
    const char* p = std::strchr(line, ' ');
    if (!p) {
        refusePosition(line, "no position given");
        return 0;
    }
    p++;
    if (startsWith(p, "fen ")) {
        const char* fen = p + 4;
        const char* moves = std::strstr(fen, "moves ");
        std::string text = moves ? std::string(fen, std::size_t(moves - fen)) : std::string(fen);
        if (const char* why = fenRefusal(text.c_str())) {
            refusePosition(fen, why);
            return 0;
        }
        board->setFENPosition(text.c_str());
        if (moves && !playMoveList(p, moves + 6)) return 0;
        acceptPosition();
        return 1;
    }
    if (std::strcmp(p, "startpos") == 0 || startsWith(p, "startpos ")) {
        board->setStartPosition();
        const char* rest = p + 8;
        while (*rest == ' ') rest++;
        if (startsWith(rest, "moves ") && !playMoveList(p, rest + 6)) return 0;
        acceptPosition();
        return 1;
    }
    refusePosition(p, "neither startpos nor fen");
    return 0;
}

namespace {

// An option line split into its name (which may hold blanks) and the text
// after the word "value", when there is one.
struct OptionText {
    std::string name;
    const char* value = nullptr;
};

OptionText splitOption(const char* text) {
    OptionText option;
    const char* value = std::strstr(text, " value ");
    if (value) {
        option.name.assign(text, std::size_t(value - text));
        option.value = value + 7;
    } else {
        option.name = text;
        // "value" with nothing after it gives no value.
        const std::string bare = " value";
        if (option.name.size() >= bare.size() &&
            option.name.compare(option.name.size() - bare.size(), bare.size(), bare) == 0)
            option.name.resize(option.name.size() - bare.size());
    }
    return option;
}

// Option names are compared without regard to case, as interfaces expect.
bool sameName(const std::string& given, const char* name) {
    std::size_t n = std::strlen(name);
    if (given.size() != n) return false;
    for (std::size_t i = 0; i < n; i++)
        if (std::tolower((unsigned char)given[i]) != std::tolower((unsigned char)name[i])) return false;
    return true;
}

}  // namespace

void UciSession::printIdentification() const {
    sendCommandf("id name Vardek %s %s", VARDEK_VERSION, ARCHI);
    sendCommand("id author Jaltemir");
    for (const EngineOption& o : engineOptions()) {
        if (!o.uciName) continue;
        switch (o.type) {
        case OptionType::SPIN:
            // vardek.ini's MoveOverhead is the overhead's default.
            sendCommandf("option name %s type spin default %d min %d max %d", o.uciName,
                         o.setting == Setting::MOVE_OVERHEAD ? settings.moveOverheadMs : o.defaultNumber, o.min,
                         o.max);
            break;
        case OptionType::CHECK:
            sendCommandf("option name %s type check default %s", o.uciName, optionDefaultNumber(o) ? "true" : "false");
            break;
        case OptionType::STRING:
            sendCommandf("option name %s type string default %s", o.uciName, optionDefaultText(o));
            break;
        case OptionType::BUTTON:
            sendCommandf("option name %s type button", o.uciName);
            break;
        }
    }
}

namespace {

// A whole decimal number, blanks around it allowed; false for anything else.
bool readWholeNumber(const char* text, long long& number) {
    errno = 0;
    char* end = nullptr;
    number = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE) return false;
    while (*end == ' ') end++;
    return *end == 0;
}

bool sameWord(const char* given, const char* word) {
    for (; *given && *word; given++, word++)
        if (std::tolower((unsigned char)*given) != *word) return false;
    return *given == 0 && *word == 0;
}

}  // namespace

int UciSession::parseOption(const char* line) {
    if (!startsWith(line, "setoption name ")) return 0;
    OptionText text = splitOption(line + 15);
    const EngineOption* option = nullptr;
    for (const EngineOption& o : engineOptions())
        if (o.uciName && sameName(text.name, o.uciName)) option = &o;
    if (!option) {
        sendCommandf("info string unknown option %.80s", text.name.c_str());
        return 0;
    }
    OptionValue value;
    if (option->type != OptionType::BUTTON) {
        if (!text.value) return 0;
        value.text = text.value;
    }
    // A value the option cannot take is reported, and the option keeps its setting.
    if (option->type == OptionType::SPIN) {
        long long number = 0;
        if (!readWholeNumber(value.text, number)) {
            sendCommandf("info string %s needs a whole number, not %.80s: not changed", option->uciName, value.text);
            return 0;
        }
        value.number = option->clamp(number);
        if (value.number != number)
            sendCommandf("info string %s %lld is outside %d..%d: set to %d", option->uciName, number, option->min,
                         option->max, value.number);
    } else if (option->type == OptionType::CHECK) {
        if (!sameWord(value.text, "true") && !sameWord(value.text, "false")) {
            sendCommandf("info string %s is true or false, not %.80s: not changed", option->uciName, value.text);
            return 0;
        }
        value.flag = sameWord(value.text, "true");
    }
    return apply(option->setting, value);
}

int UciSession::apply(Setting setting, const OptionValue& value) {
    switch (setting) {
    case Setting::HASH: return applyHash(value);
    case Setting::THREADS: return applyThreads(value);
    case Setting::PONDER: return applyPonder(value);
    case Setting::OWN_BOOK: return applyOwnBook(value);
    case Setting::BOOK_FILE: return applyBookFile(value);
    case Setting::CLEAR_HASH: return applyClearHash(value);
    case Setting::MULTI_PV: return applyMultiPV(value);
    case Setting::SHOW_WDL: return applyShowWdl(value);
    case Setting::MOVE_OVERHEAD: return applyMoveOverhead(value);
    case Setting::SYZYGY_PATH: return applySyzygyPath(value);
    case Setting::SYZYGY_PROBE_DEPTH: board->setSyzygyProbeDepth(value.number); return 1;
    case Setting::SYZYGY_50_MOVE_RULE: board->setSyzygy50MoveRule(value.flag); return 1;
    case Setting::SYZYGY_PROBE_LIMIT: board->setSyzygyProbeLimit(value.number); return 1;
    case Setting::CHESS960: return applyChess960(value);
    case Setting::SKILL_LEVEL:
    case Setting::STRENGTH_ELO: return setStrengthOption(setting, value.number);
    case Setting::LIMIT_STRENGTH: return setStrengthOption(setting, value.flag);
    case Setting::USE_NNUE: return applyUseNnue(value);
    case Setting::EVAL_FILE: return applyEvalFile(value);
    case Setting::LOG_FILE: break;  // vardek.ini only, read at start
    }
    return 0;
}

int UciSession::applyUseNnue(const OptionValue& value) {
    const std::string message = setUseNetwork(value.flag);
    if (!message.empty()) sendCommandf("info string %s", message.c_str());
    return 1;
}

int UciSession::applyEvalFile(const OptionValue& value) {
    const std::string message = setEvalFile(value.text);
    if (!message.empty()) sendCommandf("info string %s", message.c_str());
    return 1;
}

int UciSession::applyHash(const OptionValue& value) {
    setHash(value.number);
    return 1;
}

int UciSession::applyThreads(const OptionValue& value) {
    board->setThreads(value.number);
    return 1;
}

int UciSession::applyPonder(const OptionValue& value) {
    pondering = value.flag;
    if (!pondering) board->forgetExpectedReply();
    return 1;
}

int UciSession::applyOwnBook(const OptionValue& value) {
    ownBookOn = value.flag;
    if (ownBookOn)
        loadOwnBook();
    else
        unloadOpeningBook(*board);
    return 1;
}

int UciSession::applyBookFile(const OptionValue& value) {
    if (std::strlen(value.text) >= sizeof(ownBook)) {
        sendCommand("info string book file name too long");
        return 0;
    }
    std::strcpy(ownBook, value.text);
    if (ownBookOn) loadOwnBook();
    return 1;
}

int UciSession::applyClearHash(const OptionValue&) {
    board->clearHash();
    Log::print("clear hash table");
    return 1;
}

int UciSession::applyMultiPV(const OptionValue& value) {
    board->setMultiPV(value.number);
    return 1;
}

int UciSession::applyMoveOverhead(const OptionValue& value) {
    // Kept in the settings too: the engine "ucinewgame" makes starts with it.
    settings.moveOverheadMs = value.number;
    board->setMoveOverhead(value.number);
    return 1;
}

int UciSession::applySyzygyPath(const OptionValue& value) {
    char message[CONFIG_VALUE_SIZE + 64];
    loadTablebases(value.text, message, sizeof message);
    if (message[0]) sendCommandf("info string %s", message);
    return 1;
}

// Takes effect with the next position the interface sets up.
int UciSession::applyChess960(const OptionValue& value) {
    board->chess960 = value.flag;
    return 1;
}

int UciSession::applyShowWdl(const OptionValue& value) {
    showWdl = value.flag;
    return 1;
}

namespace {

// The command words this session takes (the diagnostic ones by their start).
bool isCommandWord(const char* word, std::size_t length) {
    static const char* const words[] = {"uci",    "debug",  "isready", "setoption", "register", "ucinewgame",
                                        "position", "go",   "stop",    "ponderhit", "quit",     "perft",
                                        "perftd", "divide", "bench",   "d",         "eval"};
    for (const char* w : words)
        if (std::strlen(w) == length && std::strncmp(word, w, length) == 0) return true;
    for (const char* w : {"printBoard", "printHashKey", "printFEN"})
        if (std::strncmp(word, w, std::strlen(w)) == 0) return true;
    return false;
}

bool isBench(const char* line) {
    int depth = 0;
    return readBenchCommand(line, depth);
}

}  // namespace

// The signature run on an engine of its own: the session's game, table and
// options stay as they were.
void UciSession::runBenchCommand(const char* line) {
    int depth = BENCH_DEFAULT_DEPTH;
    readBenchCommand(line, depth);
    cmdBench(depth);
}

void UciSession::prepare(char* line) {
    // Unknown words in front of a command are passed over, as UCI asks, and
    // the rest of the line is read.
    const char* first = line;
    for (;;) {
        first += std::strspn(first, " \t");
        const std::size_t length = std::strcspn(first, " \t");
        if (length == 0 || isCommandWord(first, length)) break;
        first += length;
    }
    if (first != line) std::memmove(line, first, std::strlen(first) + 1);
    // Words may be parted by any run of blanks and tabs; a string option's
    // value keeps its own.
    first = line;
    normaliseBlanks(line, startsWith(first, "setoption ") || startsWith(first, "setoption\t") ? "value" : nullptr);
}

bool UciSession::answeredAlone(const char* line) const {
    return std::strcmp(line, "isready") == 0 || std::strcmp(line, "stop") == 0 || std::strcmp(line, "ponderhit") == 0;
}

Session::DuringSearch UciSession::duringSearch(const char* line) {
    // A search that a waiting line ("go", "position") is already ending is
    // no longer the interface's: a "stop" or "ponderhit" behind that line
    // belongs to the search the line starts, and waits with it.
    if (board->stopRequested() && !waiting.empty() &&
        (std::strcmp(line, "stop") == 0 || std::strcmp(line, "ponderhit") == 0))
        return DuringSearch::WAIT;
    // Decision: "go" and "position" never act under a running search; it ends
    // first, as "stop" would (its bestmove is printed), then the line is run.
    if (isGo(line) || startsWith(line, "position ")) return DuringSearch::STOP_AND_WAIT;
    // Lines that would rebuild the engine's tables under the search, or read
    // the position it searches, wait for its end without stopping it.
    if (startsWith(line, "setoption ") || startsWith(line, "perft ") || startsWith(line, "perftd ") ||
        startsWith(line, "divide ") || std::strcmp(line, "uci") == 0 || startsWith(line, "print") ||
        std::strcmp(line, "ucinewgame") == 0 || isBench(line) || std::strcmp(line, "d") == 0 ||
        std::strcmp(line, "eval") == 0)
        return DuringSearch::WAIT;
    return DuringSearch::ACT;
}

// Ends the running search as "stop" would.
void UciSession::endSearchForWaitingLine() {
    ponderAwaiting = false;
    board->stop();
}

int UciSession::handle(char* line) {
    // "go perft <depth>" counts; it never starts a search, with or without a depth.
    if (std::strcmp(line, "go perft") == 0 || startsWith(line, "go perft ")) {
        if (board && line[8] && hasNumber(line + 9)) doGoPerft(*board, toInt(line + 9));
        return 1;
    }
    if (isBench(line)) {
        runBenchCommand(line);
        return 1;
    }
    if (isGo(line)) {
        if (!board) return 1;
        // A bestmove held for the last "go" is owed before this one's.
        if (bestmoveHeld) {
            bestmoveHeld = false;
            sendCommand(heldLine);
        }
        if (!parseGo(line)) {
            refuseGo();
            return 1;
        }
        runSearch(ponderNextMove);
        return 1;
    }
    if (std::strcmp(line, "ponderhit") == 0) {
        if (!board) return 1;
        ponderAwaiting = false;
        if (board->searching()) {
            board->ponderhit();
        } else if (bestmoveHeld) {
            // The ponder search ended before the interface decided; now its move counts.
            ponderNextMove = true;
            bestmoveHeld = false;
            sendCommand(heldLine);
        }
        return 1;
    }
    if (std::strcmp(line, "quit") == 0) {
        if (!board) return 0;
        pondering = false;
        movePonder = ChessMove();
        if (board->searching()) board->abortSearch();
        return 0;
    }
    if (std::strcmp(line, "uci") == 0) {
        printIdentification();
        // Sent again, it keeps the engine and the options set so far.
        if (!board) createEngine();
        sendCommand("uciok");
        return 1;
    }
    if (std::strcmp(line, "isready") == 0) {
        sendCommand("readyok");
        return 1;
    }
    if (std::strcmp(line, "ucinewgame") == 0) {
        if (!board) return 1;
        movePonder = ChessMove();
        // It waited for a running search's end; a bestmove still owed to the
        // last "go" goes out before the game changes, as for a new "go".
        if (bestmoveHeld) {
            bestmoveHeld = false;
            sendCommand(heldLine);
        }
        board->newGame();
        acceptPosition();
        analyzeMode = false;
        return 1;
    }
    if (std::strcmp(line, "stop") == 0) {
        if (!board) return 1;
        ponderAwaiting = false;
        if (board->searching()) {
            board->stop();
        } else if (bestmoveHeld) {
            // The ponder search had already ended; its move is still owed.
            bestmoveHeld = false;
            sendCommand(heldLine);
        }
        // With no search running and no move owed, "stop" has nothing to end:
        // starting a search here would answer a "go" that was never sent.
        return 1;
    }
    if (startsWith(line, "perft ")) {
        if (board && hasNumber(line + 6)) doPerft(*board, toInt(line + 6));
        return 1;
    }
    if (startsWith(line, "perftd ")) {
        if (board && hasNumber(line + 7)) doPerftd(*board, toInt(line + 7));
        return 1;
    }
    if (startsWith(line, "divide ")) {
        if (board && hasNumber(line + 7)) doDivide(*board, toInt(line + 7));
        return 1;
    }
    if (startsWith(line, "debug ")) return 1;
    if (startsWith(line, "position ") || std::strcmp(line, "position") == 0) {
        if (board) parsePosition(line);
        return 1;
    }
    if (startsWith(line, "setoption ")) {
        if (board) parseOption(line);
        return 1;
    }
    if (!board) return 1;
    if (std::strcmp(line, "d") == 0) {
        board->node.printPieceAscii();
        char fen[256];
        board->getFENPosition(fen);
        sendCommandf("Fen: %s", fen);
        char key[20];
        getTextZobristHash(board->node.hashKey, key);
        sendCommandf("Key: %s", key);
    } else if (std::strcmp(line, "eval") == 0) {
        printEvalTrace(*board);
    } else if (startsWith(line, "printBoard")) {
        board->node.printPieceAscii();
    } else if (startsWith(line, "printHashKey")) {
        char key[20];
        unsigned long long k = board->node.hashKey;
        getTextZobristHash(k, key);
        sendCommand(key);
    } else if (startsWith(line, "printFEN")) {
        char fen[256];
        board->getFENPosition(fen);
        sendCommand(fen);
    }
    return 1;
}

void UciSession::sendThinking(int lineNumber, int depth, const PLine& line, unsigned long long nodes, double time,
                              unsigned selDepth, int bound) {
    const long long tbHits = ChessBoard::tablebasePieces() > 0 ? (long long)board->tablebaseHits() : NO_TB_HITS;
    if (!showWdl) {
        sendUciThinking(lineNumber, depth, line, nodes, time, selDepth, bound, nullptr, &board->node, tbHits);
        return;
    }
    // The root's material: the search reports between root moves, with the root on the board.
    const WinDrawLoss wdl = winDrawLoss(line.moves[0].score, materialUnits(board->node),
                                        board->useNetwork ? NETWORK_OUTCOMES : HAND_CRAFTED_OUTCOMES);
    sendUciThinking(lineNumber, depth, line, nodes, time, selDepth, bound, &wdl, &board->node, tbHits);
}

void UciSession::onSendHashFull(int permill) { sendCommandf("info hashfull %d", permill); }

void UciSession::onSendInfoDepth(int depth) { sendCommandf("info depth %d", depth); }

void UciSession::onSearchRootMove(ChessMove move, int moveNumber) {
    if (!showThinking) return;
    char m[8];
    moveToGameCoordinate(move, m, &board->node);
    sendCommandf("info currmove %s currmovenumber %d", m, moveNumber);
}

// The end of a search: every "go" gets exactly one "bestmove", and that move
// is legal in the position the interface asked about.
void UciSession::onSearchFinished(int stopCode) {
    ChessBoard& b = *board;
    char text[32];
    if (stopCode == STOP_ABORT) {
        // An abort plays nothing and leaves lastMove at the game's last move,
        // which is the opponent's: report the best move found so far instead.
        const PLine& line = b.lastLine();
        ChessMove best = line.count > 0 ? line.moves[0].move : ChessMove();
        if (best.isEmpty()) best = firstLegalMove(b);
        if (analyzeMode) {
            analyzeMode = false;
            formatBestmove(best, ChessMove(), text, &b.node);
        } else {
            ChessMove ponder = pondering && line.count > 1 ? line.moves[1].move : ChessMove();
            movePonder = ponder;
            formatBestmove(best, ponder, text, &b.node);
        }
        sendCommand(text);
        return;
    }
    if (stopCode == STOP_PONDER_ENDED) {
        if (!pondering) ponderNextMove = false;
        if (ponderAwaiting) {
            // The ponder search ended by itself: the interface must not see a
            // bestmove before it says "ponderhit" or "stop".
            ponderAwaiting = false;
            formatBestmove(b.lastMove, b.expectedReply(), heldLine, &b.node);
            bestmoveHeld = true;
            return;
        }
        // Stopped: the driver has taken the expected reply back and left the
        // ponder search's own choice in lastMove.
        formatBestmove(b.lastMove, ChessMove(), text, &b.node);
        sendCommand(text);
        return;
    }
    // The driver always leaves a searched move when the root has one; the
    // first legal move is only a guard.
    ChessMove best = b.lastMove;
    ChessMove ponder;
    if (best.isEmpty()) {
        best = firstLegalMove(b);
        movePonder = ChessMove();
    } else if (pondering) {
        movePonder = b.expectedReply();
        ponder = movePonder;
    } else {
        movePonder = ChessMove();
    }
    formatBestmove(best, ponder, text, &b.node);
    sendCommand(text);
}
