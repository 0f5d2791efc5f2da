// Lines reach the session from the command loop, while a search runs on a
// thread of its own. The search works on its own copy of the position and
// the session carries its outcome out on the game (our move played, a ponder
// search's expected reply taken back) when its end is handled here. Lines
// that change the game or the limits (opponent moves outside the pondering
// cycle, "undo", "setboard", "go", "analyze", "level"...) still wait for that
// end, in a short queue, because CECP orders them after the move the search
// owes: the running search is ended first where the line asks for it, and
// the queue is played once its end has been handled, in the order the lines
// came. Analysis then resumes on the new position until "exit", as xboard
// expects.
#include "protocol/XboardSession.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/MoveCoordinates.h"
#include "book/EngineOpeningBook.h"
#include "common/Console.h"
#include "common/Text.h"
#include "engine/EngineFactory.h"
#include "engine/GameEnd.h"
#include "protocol/CommandLoop.h"
#include "protocol/EngineOptions.h"
#include "protocol/SearchReport.h"
#include "tools/Perft.h"

namespace {

// The queue can only grow while a search is being ended, and an ending
// search reads no further input; the cap is a guard, never a limit in use.
constexpr std::size_t MAX_PENDING = 64;

// Refused lines are echoed in the reply; the echo is cut to this length.
constexpr int ECHO_MAX = 80;

// Xboard's commands are mostly bare words.
constexpr auto& is = isWord;

// The number after the first blank of the line, as atoi reads it.
int numberAfterBlank(const char* line) {
    const char* blank = std::strchr(line, ' ');
    return blank ? toInt(blank + 1) : 0;
}

bool isSquarePair(const char* line) {
    return line[0] >= 'a' && line[0] <= 'h' && line[1] >= '1' && line[1] <= '8' && line[2] >= 'a' &&
           line[2] <= 'h' && line[3] >= '1' && line[3] <= '8';
}

// xboard's castling in fischerandom.
bool isCastleLetters(const char* line) {
    return std::strcmp(line, "O-O") == 0 || std::strcmp(line, "O-O-O") == 0 || std::strcmp(line, "0-0") == 0 ||
           std::strcmp(line, "0-0-0") == 0;
}

// Text that reads as an attempt at a move (e2e9, Nf3, O-O): refused as a move
// rather than as an unknown command.
bool looksLikeMove(const char* line) {
    if (std::strchr(line, ' ')) return false;
    char first = line[0], second = first ? line[1] : 0;
    if (first >= 'a' && first <= 'h' && second >= '0' && second <= '9') return true;
    if (first && std::strchr("NBRQK", first) &&
        ((second >= 'a' && second <= 'h') || (second >= '1' && second <= '8') || second == 'x'))
        return true;
    return startsWith(line, "O-O") || startsWith(line, "0-0");
}

// Clock values arrive in centiseconds; an overdrawn clock leaves nothing to spend.
float centisecondsToMs(int n) { return n <= 0 ? 0.0f : float(u32(n) * 10u); }

}  // namespace

XboardSession::XboardSession(const SessionSettings& s) : Session(s) { waitingCap = MAX_PENDING; }

// The search thread calls this session's overrides until it is joined.
XboardSession::~XboardSession() { releaseEngine(); }

// Plays an opponent move, or tells the interface that it was refused; a
// line too long for a move is refused rather than cut.
int XboardSession::playOpponentMove(const char* line) {
    if (std::strlen(line) <= std::size_t(XBOARD_MOVE_TEXT_MAX) && board->setMoveSquare(line)) return 1;
    reportIllegalMove(line);
    return 0;
}

// A move in coordinates, or in fischerandom a castling in letters.
bool XboardSession::isMoveLine(const char* line) const {
    return isSquarePair(line) || (board && board->chess960 && isCastleLetters(line));
}

// Lines that must not act while a search runs.
bool XboardSession::waitsForSearch(const char* line) {
    if (is(line, "xboard") || is(line, "undo") || is(line, "remove") || is(line, "go") || is(line, "exit") ||
        startsWith(line, "setboard ") || startsWith(line, "variant ") ||
        startsWith(line, "perft ") || startsWith(line, "perftd ") || startsWith(line, "divide "))
        return true;
    if (is(line, "analyze")) return !(analysisActive && analyzeMode);
    if (isMoveLine(line)) {
        // Refused at once while we think on our own move, without ending it.
        if (thinkingOnOwnMove()) return false;
        // An opponent move while pondering on an expected reply is the
        // pondering cycle's own business; any other search is ended first.
        bool ponderCycle = pondering && ponderNextMove && !movePonder.isEmpty() && board->ponderSearching();
        return !ponderCycle;
    }
    return false;
}

// Ends the running search so that queued lines can act. A ponder search takes
// its expected reply back and must not play a stored opponent move; any other
// search is aborted and plays nothing.
void XboardSession::endSearchForWaitingLine() {
    if (board->stopRequested()) return;
    if (board->ponderSearching()) {
        ponderNewMove[0] = 0;
        ponderNextMove = false;
        board->stop();
    } else {
        board->abortSearch();
    }
}

void XboardSession::startAnalysis() {
    analyzeMode = true;
    limits.setMode(SearchMode::INFINITE);
    startSearch(false);
}

// Analysis is over: the game goes on under the limit it had before, not
// with a search that never ends.
void XboardSession::leaveAnalysis() {
    if (analysisActive) limits.setMode(modeBeforeAnalysis);
    analysisActive = analysisStale = false;
    if (!board->searching()) analyzeMode = false;
}

// Engine start: one engine object with its table, a new game, the book, the
// feature line.
int XboardSession::startEngine() {
    if (board) releaseEngine();
    waiting.clear();
    analysisActive = analysisStale = false;
    editing = false;
    EngineSizing sizing;
    int hashMB = XBOARD_HASH_DEFAULT_MB;
    readConfigured(Setting::HASH, hashMB);
    sizing.hashMB = hashMB;
    sizing.minMB = HASH_FLOOR_MB;
    sizing.maxMB = HASH_MAX_MB < settings.hashLimitMB ? HASH_MAX_MB : settings.hashLimitMB;
    sizing.halveOnFailure = true;
    sizing.moveOverheadMs = settings.moveOverheadMs;
    board = newEngine(sizing);
    if (!board) {
        pondering = false;
        sendCommand("tellusererror out of memory for the hash table");
        return 1;
    }
    resetNewGame();
    loadConfiguredBook();
    applyConfiguredThreads();
    loadConfiguredTablebases();
    forceMode = false;
    return 1;
}

// An interface of protocol version 2 asks for the features with "protover";
// one of version 1 knows none, and is sent none.
int XboardSession::runProtover(char* line) {
    if (numberAfterBlank(line) < 2) return 1;
    // The option features come first: "done=1" closes the announcement.
    for (const EngineOption& o : engineOptions()) {
        if (!o.xboardOption()) continue;
        if (o.type == OptionType::SPIN)
            sendCommandf("feature option=\"%s -spin %d %d %d\"", o.uciName, o.defaultNumber, o.min, o.max);
        else if (o.type == OptionType::CHECK)
            sendCommandf("feature option=\"%s -check %d\"", o.uciName, optionDefaultNumber(o));
        else if (o.type == OptionType::STRING)
            sendCommandf("feature option=\"%s -file %s\"", o.uciName, optionDefaultText(o));
    }
    sendCommandf(
        "feature setboard=1 myname=\"Vardek %s %s\" analyze=1 ping=1 draw=0 sigint=0 variants=\"normal,fischerandom\" "
        "smp=1 egt=\"syzygy\" done=1 colors=0",
        VARDEK_VERSION, ARCHI);
    return 1;
}

// The variants of the features line; the game starts again from the start
// position, which a "setboard" then usually replaces.
int XboardSession::runVariant(char* line) {
    const char* name = line + std::strlen("variant");
    while (*name == ' ') name++;
    if (std::strcmp(name, "fischerandom") == 0) {
        board->chess960 = true;
    } else if (std::strcmp(name, "normal") == 0) {
        board->chess960 = false;
    } else {
        sendCommandf("Error (unsupported variant): %s", name);
        return 1;
    }
    board->setStartPosition();
    return 1;
}

// A move that is legal on the board now, or the empty move.
ChessMove XboardSession::legalNow(ChessMove move) {
    ChessBoardNode& n = board->node;
    return !move.isEmpty() && n.validMove(move) && isLegalMove(n, move) ? move : ChessMove();
}

// The reply our last search expected when the position is still the one after
// our move; otherwise the table's move for the position, when it has one.
int XboardSession::runHint(char*) {
    // A running search has the node: only a ponder search knows a move for
    // the user, the reply it ponders on.
    if (board->searching()) {
        if (board->ponderSearching() && ponderNextMove && !movePonder.isEmpty()) {
            char text[8];
            moveToGameCoordinate(movePonder, text, &board->node, true);
            sendCommandf("Hint: %s", text);
        }
        return 1;
    }
    ChessMove hint = legalNow(expectedReply);
    if (hint.isEmpty()) hint = legalNow(board->tableMove());
    if (hint.isEmpty()) return 1;
    char text[8];
    moveToGameCoordinate(hint, text, &board->node, true);
    sendCommandf("Hint: %s", text);
    return 1;
}

// The book's moves for the position, each on a line that starts with a blank,
// and an empty line to end the list.
int XboardSession::runBook(char*) {
    if (board->searching()) {
        // The node belongs to the search until it ends.
        sendCommand(" the book is shown when the engine is not thinking");
        sendCommand("");
        return 1;
    }
    // A Chess960 game plays without the book, so it shows none.
    const bool bookInUse = ownBookOn && !board->chess960 && !board->node.chess960;
    const std::vector<ChessOpeningBookMove> moves = bookInUse ? legalBookMoves(*board) : std::vector<ChessOpeningBookMove>();
    unsigned long long total = 0;
    for (const ChessOpeningBookMove& m : moves) total += m.weight;
    if (moves.empty()) sendCommand(" no book moves");
    for (const ChessOpeningBookMove& m : moves) {
        char text[8];
        moveToCoordinate(m.move, text);
        sendCommandf(" %s %llu%%", text, total ? (unsigned long long)m.weight * 100 / total : 0ULL);
    }
    sendCommand("");
    return 1;
}

// Says so, in the form "1-0 {White mates}", when the game on the board is over
// by the rules; true then.
bool XboardSession::claimResult() {
    const GameEnd end = gameEndByRule(*board);
    switch (end) {
    case GameEnd::NONE: return false;
    case GameEnd::WHITE_MATES: sendCommand("1-0 {White mates}"); break;
    case GameEnd::BLACK_MATES: sendCommand("0-1 {Black mates}"); break;
    case GameEnd::STALEMATE: sendCommand("1/2-1/2 {Stalemate}"); break;
    case GameEnd::REPETITION: sendCommand("1/2-1/2 {Draw by repetition}"); break;
    case GameEnd::FIFTY_MOVES: sendCommand("1/2-1/2 {Draw by fifty-move rule}"); break;
    case GameEnd::INSUFFICIENT_MATERIAL: sendCommand("1/2-1/2 {Draw by insufficient material}"); break;
    }
    return true;
}

void XboardSession::resetNewGame() {
    // "new" goes back to standard chess; "variant" follows it when not.
    if (board) board->chess960 = false;
    if (board) board->newGame();
    // A new game plays under the default limits until the interface sets its own.
    limits = SearchLimits();
    limits.movesToGo = NEW_GAME_MOVES_TO_GO;
    analyzeMode = false;
    remainingMoves = NEW_GAME_MOVES_TO_GO;
    movesPerPeriod = NEW_GAME_MOVES_TO_GO;
    expectedReply = ChessMove();
    opponentMoves = 0;
    firstGoSeen = false;
}

int XboardSession::runNew(char*) {
    pondering = false;
    board->forgetExpectedReply();
    movePonder = ChessMove();
    // Nothing of the old game's pondering cycle may outlive it.
    ponderNextMove = false;
    ponderNewMove[0] = 0;
    if (board->searching()) {
        board->abortSearch();
        newGameAsked = true;
    } else {
        resetNewGame();
    }
    forceMode = false;
    // Analysis goes on with the new game's position.
    if (analysisActive) analysisStale = true;
    return 1;
}

int XboardSession::runGo(char*) {
    if (!firstGoSeen) {
        firstGoSeen = true;
        if (remainingMoves != 0) {
            remainingMoves -= opponentMoves / 2;
            limits.movesToGo = remainingMoves;
        }
    }
    forceMode = false;
    leaveAnalysis();  // playing a move and analysing exclude each other
    // Mated or stalemated, there is no move to search: the result is
    // claimed rather than met with silence. A draw the rules allow to claim
    // is still played on, as the interface asked for a move.
    if (board->countLegalMoves() == 0 && claimResult()) return 1;
    startSearch(false);
    return 1;
}

// "level MPS BASE INC": moves per period, base time as minutes or
// minutes:seconds, increment in seconds. Missing parts count as 0.
void XboardSession::levelCommand(const char* args) {
    int mps = 0, minutes = 0, seconds = 0;
    float inc = 0.0f;
    const char* p = args;
    const char* end = nullptr;
    int value = toInt(p, &end);
    if (end != p) {
        mps = value;
        p = end;
        while (*p == ' ' || *p == '\t') p++;
        const char* base = p;
        while (*p && *p != ' ' && *p != '\t') p++;
        std::string baseText(base, std::size_t(p - base));
        if (!baseText.empty()) {
            minutes = toInt(baseText.c_str(), &end);
            const char* colon = std::strchr(baseText.c_str(), ':');
            if (colon && end == colon) seconds = toInt(colon + 1);
            char* incEnd = nullptr;
            float f = std::strtof(p, &incEnd);
            if (incEnd != p && std::isfinite(f)) inc = f;
        }
    }
    mps = mps < 0 ? 0 : mps;  // a negative period makes no clock; take the whole game
    movesPerPeriod = mps;
    remainingMoves = mps;
    limits.movesToGo = mps;
    double ms = (double(minutes) * 60.0 + double(seconds)) * 1000.0;
    limits.timeLeft[WHITE] = limits.timeLeft[BLACK] = float(ms < 0.0 ? 0.0 : ms);
    double incMs = double(inc) * 1000.0;
    int incrementMs = clampInt((long long)(incMs < 0.0 ? 0.0 : (incMs > double(INT_MAX) ? INT_MAX : incMs)), 0,
                               INT_MAX);
    limits.increment[BLACK] = incrementMs;
    limits.increment[WHITE] = incrementMs;
    limits.setMode(SearchMode::CLOCK);
}

int XboardSession::opponentMove(const char* line) {
    if (thinkingOnOwnMove()) {
        // It is our move: no move of the opponent's is legal now, and the
        // search for ours goes on.
        reportIllegalMove(line);
        return 1;
    }
    opponentMoves++;
    if (pondering && ponderNextMove && !movePonder.isEmpty()) {
        char expected[8];
        moveToGameCoordinate(movePonder, expected, &board->node, true);
        bool fits = std::strlen(line) <= std::size_t(XBOARD_MOVE_TEXT_MAX);
        // The whole move counts: e7e8n is not the expected e7e8q.
        if (fits && std::strlen(line) == std::strlen(expected) && sameMoveText(expected, line, std::strlen(line))) {
            if (board->searching()) {
                // Ponder hit: the search goes on as the real one, on the
                // clock it started with.
                ponderNextMove = false;
                board->ponderhit();
            } else {
                // A refused move is answered as it is without pondering: the
                // game, and the match after it, must go on.
                if (!playOpponentMove(line)) return 1;
                if (claimResult()) return 1;
                ponderNextMove = true;
                startSearch(false);
            }
        } else {
            // A line too long for a move is refused at once: pondering goes on.
            if (!fits) {
                reportIllegalMove(line);
                return 1;
            }
            std::snprintf(ponderNewMove, sizeof ponderNewMove, "%s", line);
            if (board->searching()) {
                board->stop();
            } else {
                ponderNewMove[0] = 0;
                if (!playOpponentMove(line)) return 1;
                ponderNextMove = false;
                if (claimResult()) return 1;
                startSearch(false);
            }
        }
        return 1;
    }
    if (!playOpponentMove(line)) return 1;
    // The game is over: said when we play, never answered by a move; the GUI
    // may start another.
    if (!forceMode && !analysisActive && claimResult()) return 1;
    if (board->countLegalMoves() == 0) return 1;
    if (analysisActive) {
        analysisStale = true;
        return 1;
    }
    if (forceMode) return 1;
    limits.movesToGo = remainingMoves;
    startSearch(false);
    return 1;
}

void XboardSession::printHashKey() {
    char text[32] = {};
    getTextZobristHash(board->node.hashKey, text);
    text[16] = 0;
    sendCommand(text);
}

void XboardSession::printFEN() {
    char fen[256] = {};
    board->getFENPosition(fen);
    sendCommand(fen);
}

// The commands in the order they are tried, each with what runs it. A line
// matches when it is the word (WORD), the word and its arguments
// (WITH_ARGS), either (FIRST_WORD), or begins with the word (PREFIX). After
// the commands this engine acts on come the ones answered by silence: words
// of the protocol that need nothing from this engine, or that it takes in
// another form, whatever follows them.
const XboardSession::Command XboardSession::COMMANDS[] = {
    {"edit", Match::WORD, &XboardSession::runEdit},
    {"undo", Match::WORD, &XboardSession::runTakeBack},
    {"remove", Match::WORD, &XboardSession::runTakeBack},
    {"force", Match::WORD, &XboardSession::runForce},
    {"result", Match::FIRST_WORD, &XboardSession::runResult},
    {"analyze", Match::WORD, &XboardSession::runAnalyze},
    {"exit", Match::WORD, &XboardSession::runExit},
    {"go", Match::WORD, &XboardSession::runGo},
    {"?", Match::WORD, &XboardSession::runMoveNow},
    {".", Match::WORD, &XboardSession::ignore},
    {"#", Match::WORD, &XboardSession::ignore},
    {"new", Match::WORD, &XboardSession::runNew},
    {"easy", Match::WORD, &XboardSession::runEasy},
    {"hard", Match::WORD, &XboardSession::runHard},
    {"post", Match::WORD, &XboardSession::runPost},
    {"nopost", Match::WORD, &XboardSession::runNopost},
    {"protover", Match::WITH_ARGS, &XboardSession::runProtover},
    {"hint", Match::WORD, &XboardSession::runHint},
    {"bk", Match::WORD, &XboardSession::runBook},
    {"perft", Match::WITH_ARGS, &XboardSession::runPerft},
    {"perftd", Match::WITH_ARGS, &XboardSession::runPerftd},
    {"divide", Match::WITH_ARGS, &XboardSession::runDivide},
    {"time", Match::WITH_ARGS, &XboardSession::runTime},
    {"cores", Match::WITH_ARGS, &XboardSession::runCores},
    {"option", Match::WITH_ARGS, &XboardSession::runOption},
    {"memory", Match::WITH_ARGS, &XboardSession::runMemory},
    {"ping", Match::WITH_ARGS, &XboardSession::runPing},
    {"st", Match::WITH_ARGS, &XboardSession::runSt},
    {"sd", Match::WITH_ARGS, &XboardSession::runSd},
    {"level", Match::FIRST_WORD, &XboardSession::runLevel},
    {"setboard", Match::WITH_ARGS, &XboardSession::runSetboard},
    {"printBoard", Match::PREFIX, &XboardSession::runPrintBoard},
    {"printHashKey", Match::PREFIX, &XboardSession::runPrintHashKey},
    {"printFEN", Match::PREFIX, &XboardSession::runPrintFEN},

    // Answered by silence. "otim" is the opponent's clock, which does not
    // enter our budget; the others alone, or "accepted"/"rejected" with
    // their feature, ask nothing of us.
    {"accepted", Match::FIRST_WORD, &XboardSession::ignore},
    {"rejected", Match::FIRST_WORD, &XboardSession::ignore},
    {"protover", Match::FIRST_WORD, &XboardSession::ignore},
    {"variant", Match::FIRST_WORD, &XboardSession::runVariant},
    {"name", Match::FIRST_WORD, &XboardSession::ignore},
    {"rating", Match::FIRST_WORD, &XboardSession::ignore},
    {"ics", Match::FIRST_WORD, &XboardSession::ignore},
    {"computer", Match::FIRST_WORD, &XboardSession::ignore},
    {"random", Match::FIRST_WORD, &XboardSession::ignore},
    {"white", Match::FIRST_WORD, &XboardSession::ignore},
    {"black", Match::FIRST_WORD, &XboardSession::ignore},
    {"playother", Match::FIRST_WORD, &XboardSession::ignore},
    {"draw", Match::FIRST_WORD, &XboardSession::ignore},
    {"hint", Match::FIRST_WORD, &XboardSession::ignore},
    {"bk", Match::FIRST_WORD, &XboardSession::ignore},
    {"pause", Match::FIRST_WORD, &XboardSession::ignore},
    {"resume", Match::FIRST_WORD, &XboardSession::ignore},
    {"nps", Match::FIRST_WORD, &XboardSession::ignore},
    {"memory", Match::FIRST_WORD, &XboardSession::ignore},
    {"cores", Match::FIRST_WORD, &XboardSession::ignore},
    {"egtpath", Match::FIRST_WORD, &XboardSession::runEgtpath},
    {"option", Match::FIRST_WORD, &XboardSession::ignore},
    {"exclude", Match::FIRST_WORD, &XboardSession::ignore},
    {"include", Match::FIRST_WORD, &XboardSession::ignore},
    {"setscore", Match::FIRST_WORD, &XboardSession::ignore},
    {"lift", Match::FIRST_WORD, &XboardSession::ignore},
    {"put", Match::FIRST_WORD, &XboardSession::ignore},
    {"hover", Match::FIRST_WORD, &XboardSession::ignore},
    {"time", Match::FIRST_WORD, &XboardSession::ignore},
    {"otim", Match::FIRST_WORD, &XboardSession::ignore},
    {"st", Match::FIRST_WORD, &XboardSession::ignore},
    {"sd", Match::FIRST_WORD, &XboardSession::ignore},
    {"ping", Match::FIRST_WORD, &XboardSession::ignore},
    {"setboard", Match::FIRST_WORD, &XboardSession::ignore},
    {"perft", Match::FIRST_WORD, &XboardSession::ignore},
    {"perftd", Match::FIRST_WORD, &XboardSession::ignore},
    {"divide", Match::FIRST_WORD, &XboardSession::ignore},
    {"easy", Match::FIRST_WORD, &XboardSession::ignore},
    {"hard", Match::FIRST_WORD, &XboardSession::ignore},
    {"post", Match::FIRST_WORD, &XboardSession::ignore},
    {"nopost", Match::FIRST_WORD, &XboardSession::ignore},
    {"analyze", Match::FIRST_WORD, &XboardSession::ignore},
    {"exit", Match::FIRST_WORD, &XboardSession::ignore},
    {"force", Match::FIRST_WORD, &XboardSession::ignore},
    {"go", Match::FIRST_WORD, &XboardSession::ignore},
    {"new", Match::FIRST_WORD, &XboardSession::ignore},
    {"undo", Match::FIRST_WORD, &XboardSession::ignore},
    {"remove", Match::FIRST_WORD, &XboardSession::ignore},
    {"edit", Match::FIRST_WORD, &XboardSession::ignore},
    {"usermove", Match::FIRST_WORD, &XboardSession::ignore},
};

bool XboardSession::Command::matches(const char* line) const {
    const std::size_t length = std::strlen(word);
    if (std::strncmp(line, word, length) != 0) return false;
    switch (match) {
    case Match::WORD: return line[length] == '\0';
    case Match::WITH_ARGS: return line[length] == ' ';
    case Match::FIRST_WORD: return line[length] == '\0' || line[length] == ' ';
    case Match::PREFIX: return true;
    }
    return false;
}

// One line: the engine's start, the lines of an edit, a command of the
// table, an opponent move, or text that is refused.
int XboardSession::dispatch(char* line) {
    if (is(line, "xboard")) return startEngine();
    if (!board) return 1;  // every other command needs the engine object

    if (editing) {
        // This engine takes positions by "setboard"; an edit's lines are passed over.
        if (is(line, ".")) editing = false;
        return 1;
    }
    for (const Command& command : COMMANDS)
        if (command.matches(line)) return (this->*command.run)(line);
    if (isMoveLine(line)) return opponentMove(line);
    // A move that cannot be read, or an unknown command.
    if (looksLikeMove(line))
        reportIllegalMove(line);
    else
        sendCommandf("Error (unknown command): %.*s", ECHO_MAX, line);
    return 1;
}

int XboardSession::ignore(char*) { return 1; }

int XboardSession::runEdit(char*) {
    editing = true;
    return 1;
}

int XboardSession::runTakeBack(char* line) {
    // "remove" takes back the opponent's move and ours before it.
    int plies = is(line, "remove") ? 2 : 1;
    bool changed = false;
    for (int i = 0; i < plies; i++) changed = board->takeBack() || changed;
    if (changed && analysisActive) analysisStale = true;
    return 1;
}

int XboardSession::runForce(char*) {
    // Playing neither side: whatever search runs ends, and no move follows.
    if (board->searching()) endSearchForWaitingLine();
    forceMode = true;
    return 1;
}

int XboardSession::runResult(char*) {
    // The game is over: no search may go on, none may start, and no move is announced.
    if (board->searching()) endSearchForWaitingLine();
    forceMode = true;
    return 1;
}

int XboardSession::runAnalyze(char*) {
    if (board->searching()) return 1;  // already analysing: it goes on
    if (!analysisActive) modeBeforeAnalysis = limits.mode;
    analysisActive = true;
    analysisStale = false;
    startAnalysis();
    return 1;
}

int XboardSession::runExit(char*) {
    leaveAnalysis();
    return 1;
}

int XboardSession::runMoveNow(char*) {
    if (board->searching()) board->stop();
    return 1;
}

int XboardSession::runEasy(char*) {
    // Pondering goes off; a search for our own move, or an analysis, goes on.
    if (board->ponderSearching()) board->stop();
    pondering = false;
    movePonder = ChessMove();
    return 1;
}

int XboardSession::runHard(char*) {
    pondering = true;
    return 1;
}

int XboardSession::runPost(char*) {
    showThinking = true;
    return 1;
}

int XboardSession::runNopost(char*) {
    showThinking = false;
    return 1;
}

int XboardSession::runPerft(char* line) {
    doPerft(*board, numberAfterBlank(line));
    return 1;
}

int XboardSession::runPerftd(char* line) {
    doPerftd(*board, numberAfterBlank(line));
    return 1;
}

int XboardSession::runDivide(char* line) {
    doDivide(*board, numberAfterBlank(line));
    return 1;
}

int XboardSession::runTime(char* line) {
    // "time" is always our own clock, whichever side is to move when it
    // comes; our searches are always for our own side, so both entries
    // hold it and the budget reads the right one.
    // A running (ponder) search keeps the clock it started with; the
    // next one plans with this.
    limits.timeLeft[WHITE] = limits.timeLeft[BLACK] = centisecondsToMs(numberAfterBlank(line));
    return 1;
}

// "egtpath syzygy <path>": the Syzygy tablebases; other kinds are not probed.
int XboardSession::runEgtpath(char* line) {
    const char* p = line + std::strlen(engineOption(Setting::SYZYGY_PATH).xboardCommand);
    while (*p == ' ') p++;
    constexpr const char* KIND = "syzygy";
    const std::size_t kindLength = std::strlen(KIND);
    if (std::strncmp(p, KIND, kindLength) != 0 || (p[kindLength] != ' ' && p[kindLength] != 0)) return 1;
    p += kindLength;
    while (*p == ' ') p++;
    // xboard has no line for what was found: the engine stays silent, as the
    // protocol expects of a setting.
    char message[CONFIG_VALUE_SIZE + 64];
    loadTablebases(p, message, sizeof message);
    return 1;
}

int XboardSession::runCores(char* line) {
    board->setThreads(engineOption(Setting::THREADS).clamp(numberAfterBlank(line)));
    return 1;
}

// "option NAME=VALUE" for the options announced by feature option; others,
// and values that are not whole numbers, are passed over as before.
int XboardSession::runOption(char* line) {
    const char* text = line + std::strlen("option ");
    const char* equals = std::strchr(text, '=');
    if (!equals) return 1;
    const std::string name(text, std::size_t(equals - text));
    for (const EngineOption& o : engineOptions()) {
        if (!o.xboardOption() || name != o.uciName) continue;
        if (o.type == OptionType::STRING) {
            applyTextOption(o.setting, equals + 1);
            return 1;
        }
        errno = 0;
        char* end = nullptr;
        const long long number = std::strtoll(equals + 1, &end, 10);
        if (end == equals + 1 || *end != '\0' || errno == ERANGE) return 1;
        const int value = o.type == OptionType::CHECK ? int(number != 0) : o.clamp(number);
        if (o.setting == Setting::USE_NNUE)
            tellUser(setUseNetwork(value != 0));
        else
            setStrengthOption(o.setting, value);
    }
    return 1;
}

void XboardSession::applyTextOption(Setting setting, const char* text) {
    if (setting == Setting::EVAL_FILE) tellUser(setEvalFile(text));
}

void XboardSession::tellUser(const std::string& message) {
    if (!message.empty()) sendCommandf("telluser %s", message.c_str());
}

// "memory N": the table in megabytes, brought into the Hash option's range.
// A size that cannot be had leaves a working table, and the user is told.
int XboardSession::runMemory(char* line) {
    const int mb = engineOption(Setting::HASH).clamp(numberAfterBlank(line));
    if (!board->init(unsigned(mb)))
        sendCommandf("telluser hash table of %d MB not available, using %u MB", mb, board->hashMegabytes());
    return 1;
}

int XboardSession::runPing(char* line) {
    sendCommandf("pong %d", numberAfterBlank(line));
    return 1;
}

int XboardSession::runSt(char* line) {
    // Whole seconds a move, kept to what the microsecond field can hold.
    // It caps a game clock; without one it is the time of every move.
    int seconds = clampInt(numberAfterBlank(line), 1, INT_MAX / 1000000);
    if (limits.mode != SearchMode::CLOCK) limits.searchMoveTime(seconds * 1000000);
    limits.capMoveTime = seconds * 1000000;
    return 1;
}

int XboardSession::runSd(char* line) {
    // A cap on whatever limit the game has; no deeper than the ply tables.
    limits.capDepth = clampInt(numberAfterBlank(line), 1, MAX_PLY - 1);
    return 1;
}

int XboardSession::runLevel(char* line) {
    levelCommand(line + 5);
    return 1;
}

int XboardSession::runSetboard(char* line) {
    if (board->setFENPosition(line + 9)) {
        if (analysisActive) analysisStale = true;
    } else {
        sendCommand("tellusererror Illegal position");
    }
    return 1;
}

int XboardSession::runPrintBoard(char*) {
    board->node.printPieceAscii();
    return 1;
}

int XboardSession::runPrintHashKey(char*) {
    printHashKey();
    return 1;
}

int XboardSession::runPrintFEN(char*) {
    printFEN();
    return 1;
}

// Plays the queued lines once no search runs, and resumes analysis on a
// changed position. Returns 0 when one of them ends the program.
int XboardSession::settle() {
    if (settling) return 1;
    settling = true;
    int result = 1;
    std::string queued;
    while (board && !quit) {
        if (board->searching()) {
            // A queued line started a search: the lines behind it meet that
            // search as if they came now.
            playWaitingLines();
            if (quit) result = 0;
            break;
        }
        if (takeWaitingLine(queued)) {
            if (!dispatch(queued.data())) {
                result = 0;
                waiting.clear();
                break;
            }
            continue;
        }
        if (analysisActive && analysisStale) {
            analysisStale = false;
            startAnalysis();
            continue;
        }
        break;
    }
    settling = false;
    return result;
}

void XboardSession::reportIllegalMove(const char* text) {
    if (board && !board->searching() && !board->gameRecordHasRoom())
        sendCommandf("Illegal move (game record full): %.*s", ECHO_MAX, text);
    else
        sendCommandf("Illegal move: %.*s", ECHO_MAX, text);
}

void XboardSession::prepare(char* line) {
    normaliseBlanks(line);
    // Moves come bare unless the engine asks for this prefix; take them either way.
    constexpr const char* USERMOVE = "usermove ";
    if (startsWith(line, USERMOVE)) {
        std::size_t skip = std::strlen(USERMOVE);
        std::memmove(line, line + skip, std::strlen(line) - skip + 1);
    }
}

// The search is for our own move: the opponent is not on move.
bool XboardSession::thinkingOnOwnMove() const {
    return board && board->searching() && !board->ponderSearching() && !analyzeMode;
}

bool XboardSession::answeredAlone(const char* line) const { return startsWith(line, "ping "); }

Session::DuringSearch XboardSession::duringSearch(const char* line) {
    if (is(line, "quit")) return DuringSearch::ACT;
    // "?" moves now in the search that runs now; once a waiting line ("new",
    // "force", "go"...) is ending that search, it belongs to what comes after.
    if (is(line, "?"))
        return board->stopRequested() && !waiting.empty() && !onlyPingsWait() ? DuringSearch::WAIT
                                                                               : DuringSearch::ACT;
    // A search that is ending has not finished what the lines before this
    // one asked for (a refused reply, the move): the line waits for that.
    if (board->stopRequested()) return DuringSearch::WAIT;
    // A ping while we think on our move is answered once the move is out,
    // as CECP asks; the search goes on meanwhile.
    if (thinkingOnOwnMove() && startsWith(line, "ping ") && onlyPingsWait()) return DuringSearch::WAIT;
    // The limits a search started with, and the position it searches, are its
    // own until it ends: these lines wait for that without ending it.
    if (startsWith(line, "level") || startsWith(line, "st ") || startsWith(line, "sd ") || startsWith(line, "print") ||
        startsWith(line, "cores") || startsWith(line, "memory") || startsWith(line, "egtpath") ||
        startsWith(line, "option"))
        return DuringSearch::WAIT;
    // The game as it stands is over: whatever searches ends without a move.
    if (is(line, "force") || is(line, "new") || is(line, "result") || startsWith(line, "result "))
        return DuringSearch::STOP_AND_WAIT;
    // Analysis and pondering give way to a line that needs the position; our
    // own search first plays the move it owes, as the lines came in that order.
    const bool yields = board->searchLimits().mode == SearchMode::INFINITE || board->ponderSearching();
    // Once a line waits for the search's end, every later one waits behind
    // it, so that the lines still act in the order they came.
    if ((!waiting.empty() && !onlyPingsWait()) || waitsForSearch(line))
        return yields ? DuringSearch::STOP_AND_WAIT : DuringSearch::WAIT;
    return DuringSearch::ACT;
}

bool XboardSession::onlyPingsWait() const {
    for (const std::string& line : waiting)
        if (!startsWith(line.c_str(), "ping ")) return false;
    return true;
}

// Answers the pings that waited for our move, in their order.
void XboardSession::answerWaitingPings() {
    std::string queued;
    while (!waiting.empty() && startsWith(waiting.front().c_str(), "ping ") && takeWaitingLine(queued))
        dispatch(queued.data());
}

void XboardSession::sendThinking(int, int depth, const PLine& line, unsigned long long nodes, double time, unsigned,
                                 int) {
    sendXboardThinking(depth, line, nodes, time, &board->node);
}

void XboardSession::afterSearch() { settle(); }

int XboardSession::handle(char* line) {
    if (is(line, "quit")) {
        waiting.clear();
        analysisActive = analysisStale = false;
        if (!board) return 0;
        pondering = false;
        // A running search owns its fields until its thread is joined.
        if (board->searching())
            board->abortSearch();
        else
            board->forgetExpectedReply();
        return 0;
    }
    int result = dispatch(line);
    if (result && board && !board->searching()) result = settle();
    return result;
}

void XboardSession::onSearchFinished(int stopCode) {
    ChessBoard& b = *board;
    char m[8];
    if (stopCode == STOP_ABORT) {
        if (newGameAsked) {
            newGameAsked = false;
            resetNewGame();
            return;
        }
        analyzeMode = false;
        // An abort plays no move, and lastMove still holds the opponent's last
        // one: nothing may be announced as ours.
        return;
    } else if (stopCode == STOP_PONDER_ENDED) {
        // The search never touches the game: the expected reply that was
        // played for the ponder search comes off here.
        b.takeBack();
        if (!pondering) {
            ponderNextMove = false;
            return;
        }
        // The stored reply is played once; a later ponder search that ends by
        // itself must not find it again.
        char reply[sizeof ponderNewMove];
        std::memcpy(reply, ponderNewMove, sizeof reply);
        reply[sizeof reply - 1] = 0;
        ponderNewMove[0] = 0;
        if (b.setMoveSquare(reply)) {
            ponderNextMove = false;
            if (!claimResult()) startSearch(false);
        } else if (reply[0]) {
            reportIllegalMove(reply);
        }
        return;
    }
    // An analysis that ends by itself has nothing to play: it is not our move.
    if (analyzeMode) return;
    // Playing neither side, or the game is over: a move would be refused.
    if (forceMode) return;
    movePonder = pondering ? b.expectedReply() : ChessMove();
    if (stopCode == STOP_PLAY && movesPerPeriod != 0) {
        if (remainingMoves == 1)
            remainingMoves = movesPerPeriod;
        else
            remainingMoves--;
        // The next search is for our next move: the ponder search below, or
        // the one after a different reply.
        limits.movesToGo = remainingMoves;
    }
    b.playMove(b.lastMove);
    moveToGameCoordinate(b.lastMove, m, &b.node, true);
    sendCommandf("move %s", m);
    expectedReply = b.expectedReply();
    const bool over = claimResult();
    answerWaitingPings();
    if (over) return;  // no pondering after the game's end
    if (pondering) {
        ponderNextMove = false;
        if (!movePonder.isEmpty()) {
            char p[8];
            moveToGameCoordinate(movePonder, p, &b.node, true);
            sendCommandf("Hint: %s", p);
            if (b.setMoveSquare(p)) {
                ponderNextMove = true;
                // A reply that mates or stalemates us leaves nothing to ponder on.
                if (!startSearch(true)) b.takeBack();
            }
        }
    }
}
