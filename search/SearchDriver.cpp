// Iterative deepening with aspiration windows, time control, several
// principal variations and pondering: the move the search settles on.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "search/AspirationWindow.h"
#include "search/SearchHelpers.h"
#include "search/SearchParameters.h"

namespace SP = SearchParameters;

namespace {


// Highest score first; lines of equal score keep their order.
void sortLinesByScore(PLine* lines, int count) {
    for (int i = 1; i < count; i++)
        for (int j = i; j > 0 && lines[j].moves[0].score > lines[j - 1].moves[0].score; j--)
            std::swap(lines[j], lines[j - 1]);
}

// The reply the table holds for the position after `move`, when it is legal there.
ChessMove expectedReplyFromTable(const HashTable& table, ChessBoardNode& n, ChessMove move) {
    ChessMove reply;
    n.makeMove(move);
    HashHit hit;
    if (table.probe(n.hashKey, 1, hit) && !hit.move.isEmpty() && n.validMove(hit.move)) {
        if (isLegalMove(n, hit.move)) reply = hit.move;
    }
    n.unMakeMove(move);
    return reply;
}

}  // namespace

void Search::waitForInterface() {
    // The wake-ups are a guard only: requestStop and ponderHit signal at once.
    constexpr auto GUARD_PERIOD = std::chrono::milliseconds(100);
    std::unique_lock<std::mutex> lock(interfaceMutex);
    while (stopSearch == STOP_NONE && (limits.mode == SearchMode::INFINITE || ponderSearch)) {
        lock.unlock();
        events->onSearchPoll();
        lock.lock();
        if (stopSearch != STOP_NONE || !(limits.mode == SearchMode::INFINITE || ponderSearch)) break;
        interfaceSignal.wait_for(lock, GUARD_PERIOD);
    }
}

void Search::requestStop(int code) {
    {
        std::lock_guard<std::mutex> guard(interfaceMutex);
        // The first reason to stop holds: a later "stop" must not turn an
        // abort into a move, though anything may still become an abort.
        if (code == STOP_ABORT || stopSearch == STOP_NONE) stopSearch = code;
    }
    // The helpers stop at once rather than when the main worker next gets a
    // processor: with far more threads than processors that takes a whole
    // round of the scheduler, hundreds of milliseconds.
    helpersStop = true;
    interfaceSignal.notify_all();
}

void Search::ponderHit() {
    {
        std::lock_guard<std::mutex> guard(interfaceMutex);
        ponderSearch = false;
    }
    interfaceSignal.notify_all();
}

int Search::prepareRootMoves() {
    ChessBoardNode& n = node;
    if (n.inCheck()) {
        rootMoveCount = n.generateKingEvasion(rootMoves);
    } else {
        rootMoveCount = n.generateMovesC(rootMoves);
        rootMoveCount += n.generateMovesNC(rootMoves + rootMoveCount);
    }
    int legalRootMoves = 0, allowedRootMoves = 0;
    excludedCount = 0;
    tbHits = 0;
    for (u32 i = 0; i < rootMoveCount; i++) {
        n.makeMove(rootMoves[i].move);
        if (!moverKingAttacked(n)) {
            legalRootMoves++;
            if (!rootMoveSkipped(rootMoves[i].move)) allowedRootMoves++;
        }
        n.unMakeMove(rootMoves[i].move);
    }
    if (legalRootMoves == 0) return 0;
    // A restriction that no legal move meets is no restriction.
    if (allowedRootMoves == 0) {
        limits.searchMoveCount = 0;
        allowedRootMoves = legalRootMoves;
    }
    return rankTablebaseRoot(allowedRootMoves);
}

namespace {

// A root in the tables tells its result by them unless the line found a mate.
PLine withTablebaseScore(const PLine& pv, int tbRootScore) {
    PLine shown = pv;
    if (tbRootScore != Search::NO_TB_SCORE && pv.count != 0 && std::abs(pv.moves[0].score) < MATE_BOUND)
        shown.moves[0].score = tbRootScore;
    return shown;
}

}  // namespace

void Search::reportLine(int line, int depth, PLine& pv, int bound) {
    if (line >= deepening.shownLines) return;
    PLine shown = withTablebaseScore(pv, tbRootScore);
    // The nodes are every worker's since the start, so the time is too:
    // starting many helpers takes a while that no root search counts.
    const double sinceStart = microsecondsSince(startTime);
    const double time = sinceStart > deepening.elapsed ? sinceStart : deepening.elapsed;
    if (deepening.multiLineReport)
        events->onComputerThinkMultiPV(line + 1, depth, shown, totalNodes(), time, unsigned(selDepth), bound);
    else
        events->onComputerThinkPV(depth, shown, totalNodes(), time, unsigned(selDepth), bound);
}

void Search::takeLine(const PLine& pv) {
    deepening.bestMove = pv.moves[0].move;
    deepening.bestScore = pv.moves[0].score;
    ponderMove = pv.count >= 2 ? pv.moves[1].move : emptyMove;
    lastPV = withTablebaseScore(pv, tbRootScore);
}

// Lines below the first may not show a move an earlier line took in this iteration.
ChessMove Search::previousMoveOfLine(int line) const {
    if (line == 0) return lastPV.count != 0 ? lastPV.moves[0].move : emptyMove;
    for (int k = line; k < deepening.lines; k++)
        if (multiPVLines[k].count != 0 && !rootMoveSkipped(multiPVLines[k].moves[0].move))
            return multiPVLines[k].moves[0].move;
    return emptyMove;
}

ChessMove Search::think(int allowedRootMoves) {
    stopHelpers();
    accumulators.setNetwork(network);
    clearKillerMoves();
    ageHistory();
    table.newSearch();
    pollCounter = 0;
    // Analysis keeps full strength, as it serves the user.
    const bool weakened = skill.weakened() && limits.mode != SearchMode::INFINITE;
    // The stop code and the node count were cleared when the search was
    // started: a stop that the interface sent since then must not be lost here.
    const SearchBudget budget = timeManager.plan(limits, int(node.side), moveOverhead, searchCount);
    timeLimit = budget.hardLimitUs;
    clockPollInterval = budget.pollInterval;
    gettimeofday(&startTime, nullptr);
    sendSearchInfo = false;
    ponderMove = emptyMove;
    lastPV.clear();
    pvLine[0].clear();
    rootOrderKept = false;
    selDepth = 0;
    searchCount++;

    deepening = Deepening();
    deepening.weakened = weakened;
    skillLineCount = 0;
    // One line per legal move at most; a game clock gets the single best
    // line, unless the skill level needs lines to choose from.
    const int wanted = weakened && multiPV < skill.lines() ? skill.lines() : multiPV;
    int lines = wanted < allowedRootMoves ? wanted : allowedRootMoves;
    if (lines > MAX_MULTIPV) lines = MAX_MULTIPV;
    if (lines < 1 || (limits.mode == SearchMode::CLOCK && !weakened)) lines = 1;
    deepening.lines = lines;
    deepening.multiLineReport = multiPV >= 2 && limits.mode != SearchMode::CLOCK;
    // The skill level's extra lines are its own business.
    deepening.shownLines = !deepening.multiLineReport ? 1 : multiPV < lines ? multiPV : lines;
    for (int i = 0; i < lines; i++) multiPVScore[i] = MultiPVScore{0, 0};
    // Infinite and ponder searches belong to the interface: they end on its word only.
    const bool waitsForInterface = limits.mode == SearchMode::INFINITE || ponderSearch;

    depthGoal = budget.iterations;
    helpersLineUsable = lines == 1 && !weakened;
    startHelpers();
    deepen(budget.iterations);
    // The helpers' work is of no use past the last iteration. They are told
    // to stop but not waited for: with far more threads than processors the
    // last of them may need a whole round of the scheduler to see it, and
    // the move must not wait that long.
    helpersStop = true;
    adoptDeeperHelpersLine();
    // The helpers' lines are spent: one offered since must not cut the
    // one-ply search below short.
    helpersLineUsable = false;
    if (stopSearch == STOP_NONE && waitsForInterface) waitForInterface();
    if (stopSearch == STOP_NONE) stopSearch = STOP_PLAY;

    if (stopSearch == STOP_ABORT) return ChessMove();
    if (deepening.bestMove.isEmpty() && !searchOnePlyAfterStop()) return ChessMove();
    // The position's key seeds the pick: a search is reproducible.
    if (weakened && skillLineCount > 0) takeLine(skillLines[skill.pick(skillLines, skillLineCount, node.hashKey)]);
    // A table hit can cut the line to one move; the table may still know the reply.
    if (ponderMove.isEmpty() && !deepening.bestMove.isEmpty())
        ponderMove = expectedReplyFromTable(table, node, deepening.bestMove);
    return deepening.bestMove;
}

void Search::deepen(int maxDepth) {
    for (int depth = 1; depth <= maxDepth && stopSearch == STOP_NONE; depth++) {
        if (nodeCeiling > 0 && i64(totalNodes()) >= nodeCeiling) break;
        if (!searchIteration(depth)) break;
        deepening.completedDepth = depth;
        if (deepening.weakened) {
            skillLineCount = deepening.lines;
            for (int line = 0; line < skillLineCount; line++) skillLines[line] = multiPVLines[line];
            // The level's node budget holds from here, whatever else limits
            // the search: the first iteration always completes, so that
            // there are lines to choose from.
            const i64 budget = skill.nodeBudget();
            if (limits.capNodes <= 0 || budget < limits.capNodes) limits.capNodes = budget;
        }
        const bool deeper = deeperIterationWorthwhile(depth);
        takeLine(multiPVLines[0]);
        installLastPV(depth);
        if (!deeper) break;
    }
}

bool Search::searchIteration(int depth) {
    const int lines = deepening.lines;
    excludedCount = 0;
    deepening.failedHigh = false;
    for (int i = 0; i < lines; i++) multiPVScore[i].previous = multiPVScore[i].current;

    int completedLines = 0;
    for (int line = 0; line < lines; line++) {
        if (!aspirationSearch(line, depth)) {
            if (line == 0 && depth > 1) keepCutIterationsBest(depth);
            break;
        }
        multiPVLines[line] = pvLine[0];
        completedLines++;
        if (!deepening.multiLineReport && lines == 1) reportLine(line, depth, pvLine[0], HASH_EXACT);
        if (line + 1 < lines) excludedMoves[excludedCount++] = pvLine[0].moves[0].move;
    }
    if (completedLines == 0) return false;

    // Each line was searched without the better ones before it, but a
    // later line may still score higher: the best line comes first.
    sortLinesByScore(multiPVLines, completedLines);
    if (completedLines < lines) {
        takeLine(multiPVLines[0]);
        return false;
    }
    if (deepening.multiLineReport)
        for (int line = 0; line < lines; line++) reportLine(line, depth, multiPVLines[line], HASH_EXACT);
    else if (lines > 1)
        // Lines the user did not ask for (the skill level's): only the best is shown.
        reportLine(0, depth, multiPVLines[0], HASH_EXACT);
    events->onSendHashFull(table.permillUsed());
    for (int line = 0; line < lines; line++) multiPVScore[line].current = multiPVLines[line].moves[0].score;
    return true;
}

bool Search::aspirationSearch(int line, int depth) {
    AspirationWindow window(depth, multiPVScore[line].previous);
    for (;;) {
        pvLine[0].clear();
        if (sendSearchInfo) events->onSendInfoDepth(depth);
        struct timeval t0;
        gettimeofday(&t0, nullptr);
        const int score = searchRoot(window.alpha, window.beta, ONE_PLY * depth);
        deepening.elapsed += microsecondsSince(t0);
        if (stopSearch != STOP_NONE) return false;
        if (deepening.elapsed > SP::SEARCH_INFO_AFTER_US) sendSearchInfo = true;
        const int bound = window.widen(score);
        if (bound == HASH_EXACT) {
            multiPVScore[line].current = score;
            return true;
        }
        if (bound == HASH_LOWER && line == 0 && pvLine[0].count != 0) {
            failHighLine = pvLine[0];
            deepening.failedHigh = true;
        }
        if (sendSearchInfo || testSuiteMode) reportBound(line, depth, score, bound);
    }
}

void Search::reportBound(int line, int depth, int score, int bound) {
    // A fail low leaves no line; show the line's move of the last
    // iteration with the bound that was just proven.
    const ChessMove shown = pvLine[0].count == 0 ? previousMoveOfLine(line) : emptyMove;
    if (shown != emptyMove) {
        pvLine[0].moves[0].move = shown;
        pvLine[0].moves[0].score = score;
        pvLine[0].count = 1;
    }
    reportLine(line, depth, pvLine[0], bound);
}

void Search::keepCutIterationsBest(int depth) {
    // The iteration was cut. Its moves searched to the end still beat what
    // the last iteration knew: the root line only ever holds a fully
    // searched move, and a fail high is a proven improvement.
    PLine* cut = pvLine[0].count != 0 ? &pvLine[0] : nullptr;
    if (deepening.failedHigh && (!cut || failHighLine.moves[0].score > cut->moves[0].score)) cut = &failHighLine;
    if (!cut) return;
    // The interface sees the move it is about to get.
    if (cut->moves[0].move != deepening.bestMove) reportLine(0, depth, *cut, HASH_LOWER);
    takeLine(*cut);
}

bool Search::deeperIterationWorthwhile(int depth) {
    const int best = multiPVLines[0].moves[0].score;
    // The mate asked for is found: nothing deeper can answer better.
    if (limits.mateMoves > 0 && !ponderSearch && best >= MATE_BOUND && MATE_SCORE - best <= 2 * limits.mateMoves - 1)
        stopSearch = STOP_PLAY;
    if (limits.mode == SearchMode::CLOCK) timeManager.iterationDone(multiPVLines[0].moves[0].move, best);
    if (limits.mode == SearchMode::CLOCK && !ponderSearch) {
        if (forcedMove != NOT_FORCED) stopSearch = STOP_PLAY;
        if (std::abs(best) >= MATE_BOUND) {
            deepening.mateIterations++;
            if (deepening.mateIterations >= SP::MATE_STOP_ITERATIONS && depth >= SP::MATE_STOP_MIN_DEPTH)
                stopSearch = STOP_PLAY;
        }
        if (!timeManager.iterationAllowed(deepening.elapsed)) stopSearch = STOP_PLAY;
    }
    // A mate within the plies searched cannot get shorter by looking
    // deeper; with several lines, each of them must be one.
    bool allMates = true;
    for (int line = 0; line < deepening.lines; line++) {
        const int score = std::abs(multiPVLines[line].moves[0].score);
        allMates = allMates && score >= MATE_BOUND && MATE_SCORE - score <= depth;
    }
    return !allMates && stopSearch == STOP_NONE;
}

bool Search::searchOnePlyAfterStop() {
    // It runs without limits: the stop that ended the search stays. A stop
    // the interface sends meanwhile (a "position" behind the "stop" that
    // ended the search) would cut it and leave no move at all; the search is
    // ending anyway, so it is run again, and the first reason to stop holds.
    const int stopCode = stopSearch;
    const SearchMode mode = limits.mode;
    limits.mode = SearchMode::DEPTH;
    for (int attempt = 0; attempt < SP::ONE_PLY_ATTEMPTS_AFTER_STOP; attempt++) {
        stopSearch = STOP_NONE;
        excludedCount = 0;
        selDepth = 0;
        struct timeval t0;
        gettimeofday(&t0, nullptr);
        searchRoot(-INFINITE_SCORE, INFINITE_SCORE, ONE_PLY);
        deepening.elapsed += microsecondsSince(t0);
        if (stopSearch == STOP_NONE || stopSearch == STOP_ABORT) break;
    }
    limits.mode = mode;
    if (stopSearch == STOP_ABORT) return false;
    stopSearch = stopCode;
    if (pvLine[0].count == 0) {
        // Cut every time: any move the root may play, never none.
        for (u32 i = 0; i < rootMoveCount && pvLine[0].count == 0; i++) {
            const ChessMove move = rootMoves[i].move;
            if (rootMoveSkipped(move) || !isLegalMove(node, move)) continue;
            pvLine[0].moves[0].move = move;
            pvLine[0].moves[0].score = 0;
            pvLine[0].count = 1;
        }
    }
    reportLine(0, 1, pvLine[0], HASH_EXACT);
    takeLine(pvLine[0]);
    return true;
}
