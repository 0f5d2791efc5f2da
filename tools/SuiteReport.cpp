#include "tools/SuiteReport.h"

#include <cstdio>
#include <cstring>

#include "common/Console.h"

namespace {

const char charBound[3] = {' ', '-', '+'};

int clampBound(int bound) { return bound >= 0 && bound <= 2 ? bound : 0; }

// A search that took no measurable time would divide by zero.
double timeBase(double time) { return time == 0.0 ? 16000.0 : time; }

int clampToInt(double v) {
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return int(v);
}

// Longest line text: 127 moves of at most 24 characters and a blank.
constexpr int LINE_TEXT = MAX_LINE_MOVES * 25 + 1;

// Long move texts of the line, each followed by one blank.
void longTextLine(const PLine& line, char* out) {
    int n = 0;
    u32 count = line.count < MAX_LINE_MOVES ? line.count : MAX_LINE_MOVES;
    for (u32 i = 0; i < count; i++) {
        char text[32];
        int len = line.moves[i].move.text(text);
        if (len < 0 || len > 24) len = 0;
        std::memcpy(out + n, text, size_t(len));
        n += len;
        out[n++] = ' ';
    }
    out[n] = 0;
}

void consoleTime(double time, char* out) {
    long long ms = (long long)(time * 0.001);
    if (ms < 0) ms = 0;
    std::snprintf(out, 32, "%02lld:%02lld:%03lld", ms / 60000, (ms / 1000) % 60, ms % 1000);
}

int consoleSpeed(unsigned long long nodes, double time) {
    return clampToInt(double(float(double(nodes) * 1000.0 / timeBase(time))));
}

void consoleScore(int s, char* out) {
    if (s <= -MATE_BOUND)
        std::snprintf(out, 16, "-M%d", ChessBoard::calcMateValue(s));
    else if (s >= MATE_BOUND)
        std::snprintf(out, 16, "+M%d", ChessBoard::calcMateValue(s));
    else if (s < 0)
        std::snprintf(out, 16, "%.2f", s / 100.0);
    else
        std::snprintf(out, 16, "+%.2f", s / 100.0);
}

// The columns after depth and bound: time, nodes, speed, score, line.
void printFigures(const char* lead, PLine& line, unsigned long long nodes, double time) {
    char pv[LINE_TEXT];
    char t[32], sc[16];
    consoleTime(time, t);
    consoleScore(line.moves[0].score, sc);
    longTextLine(line, pv);
    sendCommandf("%s %s %12llu %6d %7s %s", lead, t, nodes, consoleSpeed(nodes, time), sc, pv);
}

}  // namespace

void SuiteReport::onComputerThinkPV(int depth, PLine& line, unsigned long long nodes, double time,
                                    unsigned selDepth, int bound) {
    char lead[16];
    std::snprintf(lead, sizeof lead, "%2d/%-2d%c", depth, int(selDepth), charBound[clampBound(bound)]);
    printFigures(lead, line, nodes, time);
}

void SuiteReport::onComputerThinkMultiPV(int lineNumber, int depth, PLine& line, unsigned long long nodes,
                                         double time, unsigned selDepth, int bound) {
    // Lines after the first leave the depth column blank.
    if (lineNumber == 1)
        onComputerThinkPV(depth, line, nodes, time, selDepth, bound);
    else
        printFigures("      ", line, nodes, time);
}
