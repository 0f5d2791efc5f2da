/*
 * Stores at most 255 characters but consumes the whole line; a last line without a line feed still
 * returns true.
 */
#include "tools/SuiteLineReader.h"

bool readSuiteLine(FILE* f, char* line) {
    int c;
    int n = 0;
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (n < SUITE_LINE - 1) line[n++] = char(c);
        if (c == '\n') break;
    }
    line[n] = 0;
    return any;
}
