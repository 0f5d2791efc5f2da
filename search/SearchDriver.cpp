// Iterative deepening with aspiration windows, time control, several
// principal variations, pondering, and playing the chosen move.
#include <cmath>
#include <cstdlib>

#include "book/OpeningBook.h"
#include "search/SearchHelpers.h"

namespace {

constexpr int ASPIRATION_DELTA = 30;
constexpr int ASPIRATION_MAX_DELTA = 640;
constexpr double SEARCH_INFO_AFTER_US = 2000000.0;

}  // namespace

u32 ChessBoard::clockTimeBudget(float timeLeftMs, int incrementMs, int movesToGo, u32 searchCount) {
    float budget;
    if (movesToGo <= 0) {
        if (incrementMs > 0)
            budget = timeLeftMs * 33.333336f + float(incrementMs) * 1000.0f;
        else
            budget = timeLeftMs * 25.0f;
    } else if (movesToGo == 1) {
        budget = timeLeftMs * 500.0f;
    } else {
        budget = timeLeftMs * 1000.0f / float(movesToGo);
    }
    // The first searches of a game get more: the opening decides the plan.
    if (searchCount < 10) budget *= 2.0f - 0.1f * float(searchCount);
    // Never spend more than half of what is left: with a short clock the formula
    // above can ask for the whole clock or more, and the game is lost on time.
    float cap = timeLeftMs * 500.0f;
    if (budget > cap) budget = cap;
    if (!(budget > 0.0f) || !(timeLeftMs > 0.0f)) return 0;  // also catches NaN from a broken clock
    if (budget >= 4294967295.0f) return 0xffffffffu;
    return u32(budget);
}

int ChessBoard::computerPlay(int ponder) {
    ponderSearch = (ponder != 0 && ponderAllowed != 0) ? 1 : 0;
    searching = 1;
    ThreadComputerPlay();
    return 1;
}

int ChessBoard::ThreadComputerPlay() {
    ChessBoardNode& n = node;

    // 1. Does the side to move have a move at all?
    if (n.inCheck()) {
        rootMoveCount = n.generateKingEvasion(rootMoves);
    } else {
        rootMoveCount = n.generateMovesC(rootMoves);
        rootMoveCount += n.generateMovesNC(rootMoves + rootMoveCount);
    }
    int legalRootMoves = 0;
    for (u32 i = 0; i < rootMoveCount; i++) {
        n.makeMove(rootMoves[i].move);
        if (!moverKingAttacked(n)) legalRootMoves++;
        n.unMakeMove(rootMoves[i].move);
    }
    if (legalRootMoves == 0) {
        searching = 0;
        return 1;
    }

    onComputerStartPlaying();

    ChessMove bestMove;
    if (useBook != 0 && gameMoveCount < bookMaxMoves) bestMove = findBookMove();
    countNodes = 0;
    onComputerClearPV();

    if (!bestMove.isEmpty()) {
        // A book move is an ordinary result with no expected reply.
        stopSearch = 1;
        ponderMove = emptyMove;
    } else {
        clearKillerMoves();
        pollCounter = 0;
        stopSearch = 0;
        int maxIter = maxDepth;
        switch (searchMode) {
        case SEARCH_DEPTH:
            maxIter = fixedDepth;
            break;
        case SEARCH_CLOCK:
            timeLimit = clockTimeBudget(timeLeft[n.side], increment[n.side], movesToGo, searchCount);
            break;
        case SEARCH_INFINITE:
            timeLimit = 0xffffffffu;
            break;
        default:
            timeLimit = u32(moveTime > 0 ? moveTime : 0);
            break;
        }
        // A short budget is checked often enough to end on time and to see a
        // ponderhit at once: some 40 polls per budget at a million nodes a
        // second. Polling every 30000 nodes lost one-second games on time.
        clockPollInterval = 0x7fffffff;
        if (searchMode == SEARCH_CLOCK || searchMode == SEARCH_MOVETIME) {
            const u32 nodes = timeLimit / 40;
            clockPollInterval = nodes < 1000 ? 1000 : (nodes > 0x7fffffffu ? 0x7fffffff : i32(nodes));
        }
        // The per-ply tables and the table's depth field hold 127 plies.
        if (maxIter > MAX_PLY - 1) maxIter = MAX_PLY - 1;
        if (maxIter < 1) maxIter = 1;
        gettimeofday(&startTime, nullptr);
        sendSearchInfo = 0;
        ponderMove = emptyMove;
        lastPV.clear();
        n.pvLine[0].clear();
        selDepth = 0;
        searchCount++;

        int lines = multiPV < legalRootMoves ? multiPV : legalRootMoves - 1;
        if (lines > MAX_MULTIPV) lines = MAX_MULTIPV;
        if (lines < 1 || searchMode == SEARCH_CLOCK) lines = 1;
        for (int i = 0; i < lines; i++) multiPVScore[i] = MultiPVScore{0, 0};
        double elapsed = 0.0;
        int delta = ASPIRATION_DELTA;
        int mateIterations = 0;
        int stoppedAt = 0;  // iteration during which a stop arrived

        auto report = [&](int line, int depth, int bound) {
            if (lines >= 2)
                onComputerThinkMultiPV(line + 1, depth, n.pvLine[0], countNodes, elapsed, unsigned(selDepth), bound);
            else
                onComputerThinkPV(depth, n.pvLine[0], countNodes, elapsed, unsigned(selDepth), bound);
        };

        for (int d = 1; d <= maxIter && stopSearch == 0; d++) {
            excludedCount = 0;
            for (int i = 0; i < lines; i++) multiPVScore[i].previous = multiPVScore[i].current;

            for (int line = 0; line < lines; line++) {
                int prev = multiPVScore[line].previous;
                int alpha = -INFINITE_SCORE, beta = INFINITE_SCORE;
                if (d >= 6) {
                    alpha = prev - ASPIRATION_DELTA > -INFINITE_SCORE ? prev - ASPIRATION_DELTA : -INFINITE_SCORE;
                    beta = prev + ASPIRATION_DELTA < INFINITE_SCORE ? prev + ASPIRATION_DELTA : INFINITE_SCORE;
                    delta = ASPIRATION_DELTA;
                }
                int bound = 0;
                for (;;) {
                    n.pvLine[0].clear();
                    if (sendSearchInfo) onSendInfoDepth(d);
                    struct timeval t0;
                    gettimeofday(&t0, nullptr);
                    int score = searchRoot(alpha, beta, 4 * d);
                    elapsed += microsecondsSince(t0);
                    if (stopSearch != 0) break;
                    if (elapsed > SEARCH_INFO_AFTER_US) sendSearchInfo = 1;
                    bool research = true;
                    if (score <= alpha) {
                        alpha -= delta;
                        delta *= 2;
                        if (delta > ASPIRATION_MAX_DELTA) alpha = -INFINITE_SCORE;
                        if (alpha < -INFINITE_SCORE) alpha = -INFINITE_SCORE;
                        bound = HASH_UPPER;
                    } else if (score >= beta) {
                        beta += delta;
                        delta *= 2;
                        if (delta > ASPIRATION_MAX_DELTA) beta = INFINITE_SCORE;
                        if (beta > INFINITE_SCORE) beta = INFINITE_SCORE;
                        bound = HASH_LOWER;
                    } else {
                        multiPVScore[line].current = score;
                        prev = score;
                        bound = HASH_EXACT;
                        research = false;
                    }
                    if (std::abs(score) >= MATE_BOUND) {
                        alpha = -INFINITE_SCORE;
                        beta = INFINITE_SCORE;
                        delta = ASPIRATION_MAX_DELTA + 1;
                    }
                    if (!research) break;
                    if (sendSearchInfo || testSuiteMode) {
                        // A fail low leaves no line; show the previous best
                        // move with the bound that was just proven.
                        if (n.pvLine[0].count == 0 && lastPV.count != 0) {
                            n.pvLine[0].moves[0].move = lastPV.moves[0].move;
                            n.pvLine[0].moves[0].score = score;
                            n.pvLine[0].count = 1;
                        }
                        report(line, d, bound);
                    }
                }
                if (stopSearch != 0) {
                    stoppedAt = d;
                    break;
                }
                report(line, d, HASH_EXACT);

                if (line == 0) {
                    const PLine& pv = n.pvLine[0];
                    if (searchMode == SEARCH_CLOCK && ponderSearch == 0) {
                        if (forcedMove == 2) stopSearch = 1;
                        if (forcedMove == 1) {
                            ponderMove = pv.count >= 2 ? pv.moves[1].move : emptyMove;
                            stopSearch = 1;
                        }
                        if (std::abs(prev) >= MATE_BOUND) {
                            mateIterations++;
                            if (mateIterations >= 2 && d >= 7) stopSearch = 1;
                        }
                        // No new iteration is begun after 60 % of the budget.
                        if (elapsed > 0.6 * double(timeLimit)) stopSearch = 1;
                    }
                    bestMove = pv.moves[0].move;
                    ponderMove = pv.count >= 2 ? pv.moves[1].move : emptyMove;
                    lastPV = pv;
                    installLastPV(d);
                }
                if (stopSearch != 0) break;
                if (line + 1 < lines) excludedMoves[excludedCount++] = n.pvLine[0].moves[0].move;
            }
        }
        const bool depthLimitReached = stopSearch == 0;
        if (stopSearch == 0) stopSearch = 1;

        if (stopSearch == 3) {
            searching = 0;
            onComputerFinishPlaying(3);
            return 1;
        }

        auto takeRootLine = [&]() {
            const PLine& pv = n.pvLine[0];
            bestMove = pv.moves[0].move;
            ponderMove = pv.count >= 2 ? pv.moves[1].move : emptyMove;
        };
        if (searchMode == SEARCH_DEPTH) takeRootLine();
        if (bestMove.isEmpty() && (stoppedAt == 2 || (depthLimitReached && maxIter == 1))) {
            // A one-ply search so that a stopped search still has a move. It
            // runs without limits: the stop that ended the search stays.
            const int stopCode = stopSearch;
            const int mode = searchMode;
            stopSearch = 0;
            searchMode = SEARCH_DEPTH;
            selDepth = 0;
            struct timeval t0;
            gettimeofday(&t0, nullptr);
            searchRoot(-INFINITE_SCORE, INFINITE_SCORE, 4);
            double total = elapsed + microsecondsSince(t0);
            searchMode = mode;
            if (stopSearch == 3) {
                searching = 0;
                onComputerFinishPlaying(3);
                return 1;
            }
            stopSearch = stopCode;
            if (lines >= 2)
                onComputerThinkMultiPV(1, 1, n.pvLine[0], countNodes, total, unsigned(selDepth), HASH_EXACT);
            else
                onComputerThinkPV(1, n.pvLine[0], countNodes, total, unsigned(selDepth), HASH_EXACT);
            takeRootLine();
        }
    }

    // Finish.
    if (ponderSearch != 0) {
        // The expected reply that the interface played before the ponder
        // search comes off the board again.
        ponderSearch = 0;
        if (stopSearch != 2) {
            stopSearch = 2;
            takeBack();
            lastMove = bestMove;
        } else {
            takeBack();
        }
    } else if (bestMove.isEmpty()) {
        // nothing to play
    } else if (searchMode == SEARCH_INFINITE) {
        lastMove = bestMove;
    } else {
        n.makeMove(bestMove);
        if (!recordGameMove(bestMove)) {
            // The game record is full: announce the move without playing it.
            n.unMakeMove(bestMove);
            lastMove = bestMove;
        }
    }
    const int stopCode = stopSearch;
    onComputerFinishPlaying(stopCode);
    if (stopCode != 2) onNextPlayer();
    searching = 0;
    return 1;
}
