/*
 * Runs one protocol session around one engine object. Lines are handled at once or, during a
 * search, may be held in waiting. The search's end comes back through the queue, where searchEnded
 * reports the result and replays the held lines through receive. The queue must be set before a
 * search starts. The engine is either freed with the session or, when lent, detached and handed
 * back.
 */
#include "protocol/Session.h"

#include <cstdio>
#include <cstring>

#include "book/EngineOpeningBook.h"
#include "protocol/EngineOptions.h"

Session::Session(const SessionSettings& s) : settings(s) {
    std::snprintf(ownBook, sizeof ownBook, "%s", engineOption(Setting::BOOK_FILE).defaultText);
    startNetwork();
}

Session::~Session() { releaseEngine(); }

int Session::receive(char* line) {
    if (!line) return 1;
    prepare(line);
    if (board && board->searching()) {
        // Judged on the prepared line. STOP_AND_WAIT ends the search early, yet the line is still
        // held until that end has been reported.
        const DuringSearch what = duringSearch(line);
        if (what != DuringSearch::ACT) {
            if (what == DuringSearch::STOP_AND_WAIT) endSearchForWaitingLine();
            if (waiting.size() < waitingCap) waiting.emplace_back(line);
            return 1;
        }
    } else if (board && !answeredAlone(line)) {
        // The last search's move went out before its helpers stopped; a line
        // that may read or change what they share waits for them first.
        board->finishHelpers();
    }
    return handle(line);
}

void Session::inputEnded() {
    // A writable array, since handlers may edit their line. Going through receive lets "quit" be
    // held like any other line.
    char quitLine[] = "quit";
    if (!receive(quitLine)) quit = true;
}

bool Session::startSearch(bool ponder) {
    // The callback captures only the queue pointer and just pushes an item; the result is reported
    // later, when that item is popped.
    InputQueue* announce = queue;
    return board->go(limits, ponder, [announce] { announce->push({InputQueue::Kind::SEARCH_ENDED, {}}); });
}

void Session::searchEnded() {
    // An announcement may arrive after its search was already finished or its engine released; it
    // is then ignored.
    if (!board || !board->computerPlayPending()) return;
    const int stopCode = board->finishComputerPlay();
    onSearchFinished(stopCode);
    if (quit || !board) return;
    afterSearch();
}

void Session::afterSearch() { playWaitingLines(); }

void Session::playWaitingLines() {
    // Every line meets the session as if it came now: once one of them has
    // started a search, the ones behind it may act on it, stop it or wait
    // for its end again, in their order.
    std::deque<std::string> lines;
    // Lines held again during the replay go into the emptied waiting list. Looping over waiting
    // itself would pop and push the same line without end while a search runs.
    lines.swap(waiting);
    while (!lines.empty() && !quit && board) {
        std::string line = std::move(lines.front());
        lines.pop_front();
        if (!receive(line.data())) {
            quit = true;
            waiting.clear();
        }
    }
}

void Session::awaitSearchEnd() {
    // Checked again after each item, because searchEnded may replay a held line that starts
    // another search.
    while (board && board->computerPlayPending()) {
        InputQueue::Item item = queue->pop();
        if (item.kind == InputQueue::Kind::SEARCH_ENDED) searchEnded();
    }
}

void Session::onComputerThinkPV(int depth, PLine& line, unsigned long long nodes, double time, unsigned selDepth,
                                int bound) {
    if (showThinking) sendThinking(0, depth, line, nodes, time, selDepth, bound);
}

void Session::onComputerThinkMultiPV(int lineNumber, int depth, PLine& line, unsigned long long nodes, double time,
                                     unsigned selDepth, int bound) {
    if (showThinking) sendThinking(lineNumber, depth, line, nodes, time, selDepth, bound);
}

bool Session::takeWaitingLine(std::string& line) {
    if (waiting.empty()) return false;
    line = waiting.front();
    waiting.pop_front();
    return true;
}

void Session::loadConfiguredBook() {
    int book = 0;
    readConfigured(Setting::OWN_BOOK, book);
    if (book != 1) return;
    // Without a BookFile key the name is empty, and the book stays off.
    char name[CONFIG_VALUE_SIZE] = "";
    readConfigured(Setting::BOOK_FILE, name);
    ownBookOn = true;
    std::snprintf(ownBook, sizeof ownBook, "%s", name);
    // A failed load switches the book off again, so ownBookOn stays true only with a loaded book.
    if (!loadOpeningBook(*board, ownBook)) ownBookOn = false;
}

void Session::applyConfiguredThreads() {
    int threads = engineOption(Setting::THREADS).defaultNumber;
    readConfigured(Setting::THREADS, threads);
    board->setThreads(threads);
}

void Session::loadConfiguredTablebases() {
    char path[CONFIG_VALUE_SIZE] = "";
    if (!readConfigured(Setting::SYZYGY_PATH, path) || path[0] == '\0') return;
    char message[CONFIG_VALUE_SIZE + 64];
    loadTablebases(path, message, sizeof message);
}

void Session::loadTablebases(const char* path, char* message, std::size_t size) {
    // The text shown for an empty option counts as no path, which gives an empty message below
    // unless tablebases are unsupported.
    if (std::strcmp(path, EMPTY_PATH_TEXT) == 0) path = "";
    const ChessBoard::TablebaseLoad load = board->setSyzygyPath(path);
    if (!load.supported)
        std::snprintf(message, size, "tablebases are not supported by this build");
    else if (path[0] == '\0')
        std::snprintf(message, size, "%s", "");
    else if (!load.loaded || load.largest == 0)
        std::snprintf(message, size, "no tablebases found in %.200s", path);
    else
        std::snprintf(message, size, "found %d tablebases, up to %d pieces", load.tables, load.largest);
}

void Session::releaseEngine() {
    if (!board) return;
    pondering = false;
    // A lent engine outlives this session, so its event pointer to the session is cleared before
    // it is put back. The move leaves board null, which makes a second release do nothing.
    if (keepLentEngine) {
        board->abandonSearchThread();
        board->setEvents(nullptr);
        lentEngine = std::move(board);
        return;
    }
    board->free();  // also ends a running search and its pondering
    board.reset();
}

std::unique_ptr<ChessBoard> Session::newEngine(const EngineSizing& sizing) {
    // The lent engine is used up here; a later call has one to reuse only if releaseEngine put it
    // back.
    std::unique_ptr<ChessBoard> engine = createEngine(sizing, this, std::move(lentEngine));
    if (engine) {
        // Tuned values, strength and network belong to the session, so each new engine gets them
        // again.
        engine->tuned = settings.tuned;
        engine->setSkillLevel(strength.level());
        engine->setEvaluation(network, useNetwork);
    }
    return engine;
}

bool Session::setStrengthOption(Setting setting, int value) {
    switch (setting) {
    case Setting::SKILL_LEVEL: strength.skillLevel = value; break;
    case Setting::LIMIT_STRENGTH: strength.limitStrength = value != 0; break;
    case Setting::STRENGTH_ELO: strength.elo = value; break;
    default: return false;
    }
    // Recomputed from all three values: a new UCI_Elo with the limit off is stored, but the level
    // still follows Skill Level.
    if (board) board->setSkillLevel(strength.level());
    return true;
}

void Session::lendEngine(std::unique_ptr<ChessBoard> engine) {
    lentEngine = std::move(engine);
    keepLentEngine = true;
}

std::unique_ptr<ChessBoard> Session::returnEngine() {
    // Moves a working engine back into lentEngine first; one that was never used is still there.
    releaseEngine();
    return std::move(lentEngine);
}
