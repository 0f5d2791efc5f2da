#include "protocol/SearchReport.h"

#include <cstdio>

#include "board/MoveCoordinates.h"
#include "common/Console.h"

namespace {

const char* const strBound[3] = {"", "upperbound ", "lowerbound "};
const char* const strMate[2] = {"cp", "mate"};

int clampBound(int bound) { return bound >= 0 && bound <= 2 ? bound : 0; }

// xboard shows a score beyond this as a mate: XBOARD_MATE + N for mate in N
// moves, -(XBOARD_MATE + N) for being mated in N.
constexpr int XBOARD_MATE = 100000;

int xboardScore(int score) {
    if (score >= MATE_BOUND) return XBOARD_MATE + ChessBoard::calcMateValue(score);
    if (score <= -MATE_BOUND) return -(XBOARD_MATE + ChessBoard::calcMateValue(score));
    return score;
}

// A search that took no measurable time would divide by zero.
double timeBase(double time) { return time == 0.0 ? 16000.0 : time; }

int clampToInt(double v) {
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return int(v);
}

// Coordinate texts of the line, each after one blank: the text ends with the
// last move, and an empty line gives an empty text.
void coordinateLine(const PLine& line, char* out, const ChessBoardNode* game, bool castleLetters) {
    int n = 0;
    u32 count = line.count < MAX_LINE_MOVES ? line.count : MAX_LINE_MOVES;
    for (u32 i = 0; i < count; i++) {
        out[n++] = ' ';
        n += moveToGameCoordinate(line.moves[i].move, out + n, game, castleLetters);
    }
    out[n] = 0;
}

// Longest line text: 127 moves of at most 24 characters and a blank.
constexpr int LINE_TEXT = MAX_LINE_MOVES * 25 + 1;

struct ThinkingFigures {
    int timeMs;
    unsigned long long nps;  // many threads pass 2^31 per second
};

ThinkingFigures uciFigures(unsigned long long nodes, double time) {
    double base = timeBase(time);
    return {clampToInt(base * 0.001), (unsigned long long)(double(nodes) * 1000000.0 / base)};
}

}  // namespace

void uciScore(int score, int& isMate, int& value) {
    if (score <= -MATE_BOUND) {
        isMate = 1;
        value = -ChessBoard::calcMateValue(score);
    } else if (score >= MATE_BOUND) {
        isMate = 1;
        value = ChessBoard::calcMateValue(score);
    } else {
        isMate = 0;
        value = score;
    }
}

ChessMove firstLegalMove(ChessBoard& b) {
    ChessMove moves[MAX_LIST_MOVES];
    return b.legalMoves(moves) > 0 ? moves[0] : ChessMove();
}

int formatBestmove(ChessMove move, ChessMove ponder, char* out, const ChessBoardNode* game) {
    if (move.isEmpty()) return std::snprintf(out, 32, "bestmove 0000");
    char m[8], p[8];
    moveToGameCoordinate(move, m, game);
    if (ponder.isEmpty()) return std::snprintf(out, 32, "bestmove %s", m);
    moveToGameCoordinate(ponder, p, game);
    return std::snprintf(out, 32, "bestmove %s ponder %s", m, p);
}

void sendUciThinking(int lineNumber, int depth, const PLine& line, unsigned long long nodes, double time,
                     unsigned selDepth, int bound, const WinDrawLoss* wdl, const ChessBoardNode* game,
                     long long tbHits) {
    bound = clampBound(bound);
    char pv[LINE_TEXT];
    int isMate, value;
    uciScore(line.moves[0].score, isMate, value);
    ThinkingFigures f = uciFigures(nodes, time);
    coordinateLine(line, pv, game, false);
    char multiPV[24] = "";
    if (lineNumber > 0) std::snprintf(multiPV, sizeof multiPV, "multipv %d ", lineNumber);
    char outcome[40] = "";
    if (wdl) std::snprintf(outcome, sizeof outcome, "wdl %d %d %d ", wdl->win, wdl->draw, wdl->loss);
    char hits[32] = "";
    if (tbHits != NO_TB_HITS) std::snprintf(hits, sizeof hits, " tbhits %lld", tbHits);
    sendCommandf("info %sdepth %d seldepth %d score %s %d %s%stime %d nodes %llu nps %llu%s%s%s", multiPV, depth,
                 int(selDepth), strMate[isMate], value, strBound[bound], outcome, f.timeMs, nodes, f.nps, hits,
                 pv[0] ? " pv" : "", pv);
}

void sendXboardThinking(int depth, const PLine& line, unsigned long long nodes, double time, const ChessBoardNode* game) {
    char pv[LINE_TEXT];
    coordinateLine(line, pv, game, true);
    sendCommandf("%d %d %d %llu%s", depth, xboardScore(line.moves[0].score), clampToInt(time * 0.0001), nodes, pv);
}
