// The command-line wrappers of the EPD suites, the evaluation suite and the
// FEN check. The suites that search live beside this file.
#include "tools/TestSuites.h"

#include <sys/time.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "board/FenString.h"
#include "engine/ChessBoard.h"
#include "eval/Evaluate.h"
#include "tools/SuiteLineReader.h"
#include "tools/SuiteReport.h"
#include "tools/ToolEngine.h"

namespace {

// Tools that do not search still get a move time, so that the engine is left
// in a known mode.
constexpr int TOOL_MOVE_TIME = 10000000;
// Longest move time a whole number of seconds can ask for without overflow.
constexpr int MAX_SUITE_SECONDS = 2147;

enum SuiteKind { BEST_MOVE, EVALUATION, EXCHANGE, FEN_CHECK };

int runSuite(SuiteKind kind, const char* file, int moveTime) {
    SuiteReport report;
    auto engine = createToolEngine(&report);
    int done = 0;
    if (file) {
        switch (kind) {
            case BEST_MOVE: done = runTestSuite(*engine, file, SearchLimits::ofMoveTime(moveTime)); break;
            case EVALUATION: done = runEvalTestSuite(*engine, file); break;
            case EXCHANGE: done = runSEETestSuite(*engine, file); break;
            case FEN_CHECK: done = checkFENSuite(file); break;
        }
    }
    releaseToolEngine(std::move(engine));
    return done;
}

// Control characters (and bytes above 127, which are negative as plain chars)
// become blanks, so the line end reads as the blank that ends the last field.
void blankControlCharacters(char* line) {
    for (char* p = line; *p; p++)
        if ((unsigned char)*p < 32 || (unsigned char)*p >= 128) *p = ' ';
}

bool lineEnd(char c) { return c == 0 || c == '\n' || c == '\r'; }

}  // namespace

void readEpdRecord(const char* line, int length, int at, EpdRecord& r) {
    r.avoid = line[at] == 'a';
    std::memcpy(r.position, line, size_t(at));
    r.position[at] = 0;

    int start = at + 3 < length ? at + 3 : length;
    int n = 0;
    // The line end is not part of the moves when no ';' closes them.
    while (line[start + n] != ';' && !lineEnd(line[start + n])) {
        char c = line[start + n];
        // Castling written with zeros matches the engine's letters.
        r.moves[n++] = c == '0' ? 'O' : c;
    }
    r.moves[n] = 0;

    // Where the id begins when the record reads: opcode, blank, moves, ';',
    // blank, "id", blank, quote.
    int idStart = at + n + 9;
    int k = 0;
    if (idStart <= length) {
        while (line[idStart + k] != '"' && !lineEnd(line[idStart + k])) {
            r.id[k] = line[idStart + k];
            k++;
        }
    }
    r.id[k] = 0;
    int closing = idStart + k;
    r.next = closing < length && line[closing] == '"' ? closing + 1 : length;
}

double suiteElapsedMicroseconds(const timeval& start) {
    timeval now;
    gettimeofday(&now, nullptr);
    return double(now.tv_sec - start.tv_sec) * 1000000.0 + double(now.tv_usec - start.tv_usec);
}

int cmdRunTestSuite(char* file, int seconds) {
    if (seconds > MAX_SUITE_SECONDS) seconds = MAX_SUITE_SECONDS;
    return runSuite(BEST_MOVE, file, seconds < 0 ? 5000000 : seconds * 1000000);
}

int cmdRunEvalSuite(const char* file) {
    return runSuite(EVALUATION, file, TOOL_MOVE_TIME);
}

int cmdRunTestSEE(char* file) {
    return runSuite(EXCHANGE, file, TOOL_MOVE_TIME);
}

int cmdRunCheckFENSuite(const char* file) {
    return runSuite(FEN_CHECK, file, TOOL_MOVE_TIME);
}

int runEvalTestSuite(ChessBoard& engine, const std::string& file) {
    ChessBoardNode& node = engine.node;
    FILE* f = std::fopen(file.c_str(), "r");
    if (!f) return 0;
    char line[SUITE_LINE];
    char mirrored[SUITE_LINE];
    while (readSuiteLine(f, line)) {
        if (std::strlen(line) < 2) continue;
        blankControlCharacters(line);
        engine.clearHash();
        // The checked set-up refuses what the evaluation could not stand on
        // (a missing king, the side not to move in check).
        if (!engine.setFENPosition(line)) continue;
        int value = evaluate(node, engine.tuned.weights, -32000, 32000, 0);
        std::printf("%s ; eval %d\n", line, value);
        // The colour-reversed position must score the same for its own side to
        // move; a difference is reported on the next line, which turns the
        // suite into a symmetry check of the evaluation.
        if (reverseFENString(line, mirrored) && engine.setFENPosition(mirrored)) {
            int mirrorValue = evaluate(node, engine.tuned.weights, -32000, 32000, 0);
            if (mirrorValue != value) std::printf("mirror eval %d differs\n", mirrorValue);
        }
    }
    std::fclose(f);
    return 1;
}

int checkFENSuite(const std::string& file) {
    FILE* f = std::fopen(file.c_str(), "r");
    if (!f) return 0;
    std::printf("Check FEN suite : '%s'\n", file.c_str());
    char line[SUITE_LINE];
    int lines = 0, valid = 0;
    while (readSuiteLine(f, line)) {
        if (std::strlen(line) < 2) continue;
        lines++;
        blankControlCharacters(line);
        if (checkFENString(line))
            valid++;
        else
            std::printf("Invalid FEN String : '%s'\n", line);
    }
    std::printf("Checked %d / %d valid FEN string\n", valid, lines);
    std::fclose(f);
    return valid == lines ? 1 : 0;
}
