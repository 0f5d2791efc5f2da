// What the console engine prints while it thinks and when it has decided:
// UCI "info"/"bestmove" lines, xboard thinking and "move" lines.
#include <cstdio>
#include <cstring>

#include "protocol/ChessBoardUCI.h"
#include "protocol/CommandLoop.h"
#include "common/Console.h"
#include "protocol/ProtocolState.h"
#include "protocol/SearchReport.h"
#include "protocol/XboardProtocol.h"

namespace {

const char* const strBound[3] = {"", "upperbound ", "lowerbound "};
const char* const strMate[2] = {"cp", "mate"};

int clampBound(int bound) { return bound >= 0 && bound <= 2 ? bound : 0; }

// xboard shows a score beyond this as a mate: XBOARD_MATE + N for mate in N
// moves, -(XBOARD_MATE + N) for being mated in N.
constexpr int XBOARD_MATE = 100000;

int xboardScore(ChessBoard& b, int score) {
    if (score >= MATE_BOUND) return XBOARD_MATE + b.calcMateValue(score);
    if (score <= -MATE_BOUND) return -(XBOARD_MATE + b.calcMateValue(score));
    return score;
}

// A search that took no measurable time would divide by zero.
double timeBase(double time) { return time == 0.0 ? 16000.0 : time; }

int clampToInt(double v) {
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return int(v);
}

// Coordinate texts of the line, each followed by one blank.
void coordinateLine(const PLine& line, char* out) {
    int n = 0;
    u32 count = line.count < MAX_LINE_MOVES ? line.count : MAX_LINE_MOVES;
    for (u32 i = 0; i < count; i++) {
        n += moveToCoordinate(line.moves[i].move, out + n);
        out[n++] = ' ';
    }
    out[n] = 0;
}

// Longest line text: 127 moves of at most 24 characters and a blank.
constexpr int LINE_TEXT = MAX_LINE_MOVES * 25 + 1;

struct ThinkingFigures {
    int timeMs;
    int nps;
};

ThinkingFigures uciFigures(unsigned long long nodes, double time) {
    double base = timeBase(time);
    return {clampToInt(base * 0.001), clampToInt(double(nodes) * 1000000.0 / base)};
}

}  // namespace

void resetNewGame() {
    if (board) {
        board->newGame();
        board->search.movesToGo = 40;
    }
    analyzeMode = 0;
    uciRemainingMoves = 40;
    uciMaxGameMoves = 40;
    countHalfMove = 0;
    firstThink = 0;
}

void uciScore(ChessBoard& b, int score, int& isMate, int& value) {
    if (score <= -MATE_BOUND) {
        isMate = 1;
        value = -b.calcMateValue(score);
    } else if (score >= MATE_BOUND) {
        isMate = 1;
        value = b.calcMateValue(score);
    } else {
        isMate = 0;
        value = score;
    }
}

ChessMove firstLegalMove(ChessBoard& b) {
    ChessBoardNode& n = b.node;
    if (b.countLegalMoves() == 0) return ChessMove();
    u32 count = b.search.rootMoveCount < MAX_LIST_MOVES ? b.search.rootMoveCount : MAX_LIST_MOVES;
    for (u32 i = 0; i < count; i++) {
        ChessMove m = b.search.rootMoves[i].move;
        n.makeMove(m);
        int legal = !n.isAttacked(n.kingSquare[n.xside], int(n.side));
        n.unMakeMove(m);
        if (legal) return m;
    }
    return ChessMove();
}

int formatBestmove(ChessMove move, ChessMove ponder, char* out) {
    if (move.isEmpty()) return std::snprintf(out, 32, "bestmove 0000");
    char m[8], p[8];
    moveToCoordinate(move, m);
    if (ponder.isEmpty()) return std::snprintf(out, 32, "bestmove %s", m);
    moveToCoordinate(ponder, p);
    return std::snprintf(out, 32, "bestmove %s ponder %s", m, p);
}

void ChessBoardUCI::onComputerThinkPV(int depth, PLine& line, unsigned long long nodes, double time,
                                      unsigned selDepth, int bound) {
    if (!showthinking) return;
    bound = clampBound(bound);
    static char pv[LINE_TEXT];
    int score = line.moves[0].score;
    if (guiMode == 1) {
        int isMate, value;
        uciScore(*this, score, isMate, value);
        ThinkingFigures f = uciFigures(nodes, time);
        coordinateLine(line, pv);
        sendCommandf("info depth %d seldepth %d score %s %d %stime %d nodes %llu nps %d pv %s", depth, int(selDepth),
                     strMate[isMate], value, strBound[bound], f.timeMs, nodes, f.nps, pv);
    } else if (guiMode == 2) {
        coordinateLine(line, pv);
        sendCommandf("%d %d %d %llu %s", depth, xboardScore(*this, score), clampToInt(time * 0.0001), nodes, pv);
    }
}

void ChessBoardUCI::onComputerThinkMultiPV(int lineNumber, int depth, PLine& line, unsigned long long nodes,
                                           double time, unsigned selDepth, int bound) {
    if (!showthinking) return;
    bound = clampBound(bound);
    static char pv[LINE_TEXT];
    int score = line.moves[0].score;
    if (guiMode == 1) {
        int isMate, value;
        uciScore(*this, score, isMate, value);
        ThinkingFigures f = uciFigures(nodes, time);
        coordinateLine(line, pv);
        sendCommandf("info multipv %d depth %d seldepth %d score %s %d %stime %d nodes %llu nps %d pv %s", lineNumber,
                     depth, int(selDepth), strMate[isMate], value, strBound[bound], f.timeMs, nodes, f.nps, pv);
    } else if (guiMode == 2) {
        coordinateLine(line, pv);
        sendCommandf("%d %d %d %llu %s", depth, xboardScore(*this, score), clampToInt(time * 0.0001), nodes, pv);
    }
}

void ChessBoardUCI::onSendHashFull(int permill) {
    if (guiMode == 1) sendCommandf("info hashfull %d", permill);
}

void ChessBoardUCI::onSendInfoDepth(int depth) {
    if (guiMode == 1) sendCommandf("info depth %d", depth);
}

void ChessBoardUCI::onSearchRootMove(ChessMove move, int moveNumber) {
    if (guiMode != 1 || !showthinking) return;
    char m[8];
    moveToCoordinate(move, m);
    sendCommandf("info currmove %s currmovenumber %d", m, moveNumber);
}

namespace {

// UCI end of a search. Every "go" gets exactly one "bestmove", and that move
// is legal in the position the interface asked about.
void finishUci(ChessBoardUCI& b, int stopCode) {
    char text[32];
    uciSearchReported = 1;
    if (stopCode == 3) {
        // An abort plays nothing and leaves lastMove at the game's last move,
        // which is the opponent's: report the best move found so far instead.
        ChessMove best = b.search.lastPV.count > 0 ? b.search.lastPV.moves[0].move : ChessMove();
        if (best.isEmpty()) best = firstLegalMove(b);
        if (analyzeMode) {
            analyzeMode = 0;
            formatBestmove(best, ChessMove(), text);
        } else {
            ChessMove ponder = pondering && b.search.lastPV.count > 1 ? b.search.lastPV.moves[1].move : ChessMove();
            movePonder = ponder;
            formatBestmove(best, ponder, text);
        }
        sendCommand(text);
        if (asknewgame) {
            // A new game was asked for during the search: its "go" has had
            // its one bestmove, and the game starts afresh.
            asknewgame = 0;
            resetNewGame();
        }
        return;
    }
    if (stopCode == 2) {
        if (!pondering) pondernextmove = 0;
        if (uciPonderAwaiting) {
            // The ponder search ended by itself: the interface must not see a
            // bestmove before it says "ponderhit" or "stop".
            uciPonderAwaiting = 0;
            formatBestmove(b.lastMove, b.search.ponderMove, uciHeldLine);
            uciBestmoveHeld = 1;
            return;
        }
        // Stopped: the driver has taken the expected reply back and left the
        // ponder search's own choice in lastMove.
        formatBestmove(b.lastMove, ChessMove(), text);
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
        movePonder = b.search.ponderMove;
        ponder = b.search.ponderMove;
    } else {
        movePonder = ChessMove();
    }
    formatBestmove(best, ponder, text);
    sendCommand(text);
}

void finishXboard(ChessBoardUCI& b, int stopCode) {
    char m[8];
    if (stopCode == 3) {
        if (asknewgame) {
            asknewgame = 0;
            resetNewGame();
            return;
        }
        analyzeMode = 0;
        // An abort plays no move, and lastMove still holds the opponent's last
        // one: nothing may be announced as ours.
        return;
    } else if (stopCode == 2) {
        if (!pondering) {
            pondernextmove = 0;
            return;
        }
        // The stored reply is played once; a later ponder search that ends by
        // itself must not find it again.
        char reply[sizeof pondernewmove];
        std::memcpy(reply, pondernewmove, sizeof reply);
        reply[sizeof reply - 1] = 0;
        pondernewmove[0] = 0;
        if (b.setMoveSquare(reply)) {
            pondernextmove = 0;
            b.computerPlay(0);
        } else if (reply[0]) {
            reportIllegalMove(reply);
        }
        return;
    }
    // An analysis that ends by itself has nothing to play: it is not our move.
    if (analyzeMode) return;
    // Playing neither side, or the game is over: a move would be refused.
    if (winboard_forcemode) return;
    movePonder = pondering ? b.search.ponderMove : ChessMove();
    if (stopCode == 1 && uciMaxGameMoves != 0) {
        if (uciRemainingMoves == 1)
            uciRemainingMoves = uciMaxGameMoves;
        else
            uciRemainingMoves--;
        // The next search is for our next move: the ponder search below, or
        // the one after a different reply.
        b.search.movesToGo = uciRemainingMoves;
    }
    moveToCoordinate(b.lastMove, m);
    sendCommandf("move %s", m);
    if (pondering) {
        pondernextmove = 0;
        if (!movePonder.isEmpty()) {
            char p[8];
            moveToCoordinate(movePonder, p);
            sendCommandf("Hint: %s", p);
            if (b.setMoveSquare(p)) {
                pondernextmove = 1;
                b.computerPlay(1);
            }
        }
    }
}

}  // namespace

void ChessBoardUCI::onComputerFinishPlaying(int stopCode) {
    if (guiMode == 1)
        finishUci(*this, stopCode);
    else if (guiMode == 2)
        finishXboard(*this, stopCode);
}
