// The search object's life: its start, a new game, and the legal-move count
// that both the search and the game ask for.
#include "search/Search.h"

#include <cstring>

#include "search/HelperWorkers.h"
#include "search/SearchHelpers.h"

// tuned stays null here, and quiescence reads through it, so the owner must set it before the
// first search.
Search::Search(ChessBoardNode& node, SearchEvents& events, HashTable& table)
    : node(node), events(&events), table(table) {
    // The pickers, move lists and lines are plain records; start them all
    // from zero so that no stale move is ever read back.
    std::memset(static_cast<void*>(moveOrder), 0, sizeof moveOrder);
    std::memset(static_cast<void*>(pvLine), 0, sizeof pvLine);
    std::memset(static_cast<void*>(rootMoves), 0, sizeof rootMoves);
    std::memset(static_cast<void*>(killerMoves), 0, sizeof killerMoves);
    std::memset(static_cast<void*>(historyScore), 0, sizeof historyScore);
    std::memset(static_cast<void*>(counterMoves), 0, sizeof counterMoves);
    continuation.clear();
    correction.clear();
    std::memset(static_cast<void*>(stack), 0, sizeof stack);
    std::memset(static_cast<void*>(excludedMoves), 0, sizeof excludedMoves);
    std::memset(static_cast<void*>(multiPVScore), 0, sizeof multiPVScore);
    std::memset(static_cast<void*>(multiPVLines), 0, sizeof multiPVLines);
    std::memset(static_cast<void*>(&failHighLine), 0, sizeof failHighLine);
    std::memset(static_cast<void*>(&lastPV), 0, sizeof lastPV);
    ponderMove = ChessMove();
}

// Helpers may still be running after the last search has answered; they have to end before the
// members they share with this worker are destroyed.
Search::~Search() { stopHelpers(); }

void Search::newGame() {
    // Comes first because the helpers' own tables are cleared below, which must not happen under a
    // running search. Settings such as the thread count, multiPV and skill are left alone; restart
    // resets those.
    stopHelpers();
    limits = SearchLimits();
    timeLimit = 7500;
    pollInterval = SearchParameters::POLL_INTERVAL_NODES;
    pollCounter = 0;
    searchCount = 0;
    startTime.tv_sec = 0;
    startTime.tv_usec = 0;
    searching = false;
    ponderSearch = false;
    ponderMove = ChessMove();
    std::memset(static_cast<void*>(killerMoves), 0, sizeof killerMoves);
    std::memset(historyScore, 0, sizeof historyScore);
    std::memset(static_cast<void*>(counterMoves), 0, sizeof counterMoves);
    continuation.clear();
    correction.clear();
    for (auto& h : helpers) h->search.newGame();
}

void Search::restart() {
    // Dropping to one thread first leaves no helpers for newGame to go through.
    setThreads(MIN_THREADS);
    multiPV = 1;
    moveOverhead = 0;
    testSuiteMode = false;
    nodeCeiling = 0;
    tbSettings = TablebaseSettings();
    skill = SkillLevel();
    newGame();
}

// Makes and takes back each generated move, so the node ends as it began. rootMoves and
// rootMoveCount are overwritten, also in the middle of a search, since quiescence calls this for
// the fifty-move rule.
int Search::countLegalMoves() {
    int inCheck = node.isAttacked(node.kingSquare[node.side], int(node.xside));
    unsigned n = node.generateMoves(rootMoves, inCheck);
    // Counts the generated moves, including those that leave the king attacked; only the returned
    // number is of legal ones.
    rootMoveCount = n;
    int legal = 0;
    for (unsigned i = 0; i < n; i++) {
        ChessMove m = rootMoves[i].move;
        node.makeMove(m);
        if (!moverKingAttacked(node)) legal++;
        node.unMakeMove(m);
    }
    return legal;
}
