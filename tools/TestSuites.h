#pragma once
// Command-line entry points of the EPD test suites. Each builds a fresh engine
// for the run; it returns 0 when the file cannot be read, and the FEN check
// also when a line is no valid FEN; 1 otherwise, whatever the scores.
#include <string>

#include "search/SearchLimits.h"
#include "tools/SuiteLineReader.h"

class ChessBoard;
class ChessMoveSort;

// Best move of every record, searched for `seconds` a position (5 when negative).
int cmdRunTestSuite(char* file, int seconds);
// Static evaluation of every position.
int cmdRunEvalSuite(const char* file);
// Exchange values of every capture, written to the log.
int cmdRunTestSEE(char* file);
// FEN syntax of every line.
int cmdRunCheckFENSuite(const char* file);

// The suites on an engine; each returns 0, printing nothing, when the file
// cannot be opened; the FEN check also returns 0 when a line is no valid FEN.
int runTestSuite(ChessBoard& engine, const std::string& file, const SearchLimits& limits);
int runEvalTestSuite(ChessBoard& engine, const std::string& file);
int runSEETestSuite(ChessBoard& engine, const std::string& file);
int checkFENSuite(const std::string& file);
// The captures of the engine's position, in generation order, into `list`
// (room for MAX_LIST_MOVES) with their exchange values as scores (also
// logged); returns the number of captures.
unsigned testSEE(ChessBoard& engine, ChessMoveSort* list);

// The text of one "bm" or "am" record of an EPD line.
struct EpdRecord {
    char position[SUITE_LINE];  // everything before the opcode
    char moves[SUITE_LINE];     // expected moves, zeros turned into letters O
    char id[SUITE_LINE];
    bool avoid;  // "am": the test passes when the engine plays none of the moves
    int next;    // where the scan of the line goes on: after the id's closing quote
};

// Reads the record whose opcode starts at `at` in the line of `length`
// characters (at most SUITE_LINE - 1).
void readEpdRecord(const char* line, int length, int at, EpdRecord& record);

// Wall-clock microseconds since `start` (a gettimeofday reading).
double suiteElapsedMicroseconds(const struct timeval& start);
