/*
 * Checks move counts against an EPD file. Each line supplies both a position and its expected
 * counts, which are split into short texts and compared with texts built from a new countPerft
 * run. The byDepth rows carry the results from the count to the comparison, and one wrong count
 * fails the whole line.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/ChessBoard.h"
#include "tools/Perft.h"
#include "tools/SuiteLineReader.h"

namespace {

// The expectations ";D1 20 ;D2 400" of a line, as texts "D1 20", "D2 400".
int readExpectations(const char* line, char entries[PERFT_SUITE_ENTRIES][SUITE_LINE]) {
    // Text before the first semicolon, the FEN, is skipped. In ";D1 20 ;D2 400" the blank after 20
    // closes one entry and the next semicolon opens another; a semicolon directly after the digits
    // does both at once.
    enum { OUTSIDE, AFTER_SEMICOLON, IN_DEPTH, IN_COUNT } state = OUTSIDE;
    int count = 0;
    int len = 0;
    char current[SUITE_LINE];
    auto append = [&](char c) {
        if (len < SUITE_LINE - 1) current[len++] = c;
    };
    auto close = [&]() {
        current[len] = 0;
        if (count < PERFT_SUITE_ENTRIES) std::memcpy(entries[count++], current, size_t(len) + 1);
        len = 0;
    };
    for (const char* p = line; *p; p++) {
        char c = *p;
        switch (state) {
            case OUTSIDE:
                if (c == ';') state = AFTER_SEMICOLON;
                break;
            case AFTER_SEMICOLON:
                if (c == 'D' || c == 'd') {
                    len = 0;
                    append(c);
                    state = IN_DEPTH;
                }
                break;
            case IN_DEPTH:
                if (c == ' ') {
                    append(c);
                    state = IN_COUNT;
                } else if (c >= '0' && c <= '9') {
                    append(c);
                }
                break;
            case IN_COUNT:
                if (c >= '0' && c <= '9') {
                    append(c);
                } else if (c == ' ') {
                    close();
                    state = OUTSIDE;
                } else if (c == ';') {
                    close();
                    state = AFTER_SEMICOLON;
                }
                break;
        }
    }
    // Keeps an entry that the end of the text cuts off without a blank or semicolon.
    if (state == IN_DEPTH || state == IN_COUNT) close();
    return count;
}

}  // namespace

int PerftRun::runSuite(const std::string& file, unsigned depth) {
    FILE* f = std::fopen(file.c_str(), "r");
    if (!f) return 0;
    int n = depth > unsigned(PERFT_MAX_DEPTH) ? PERFT_MAX_DEPTH : int(depth);
    char entries[PERFT_SUITE_ENTRIES][SUITE_LINE];
    char line[SUITE_LINE];
    int tests = 0, passed = 0;
    while (readSuiteLine(f, line)) {
        if (std::strlen(line) < 2) continue;
        tests++;
        // Turns the kept line feed into a blank, which also closes the last count.
        for (char* p = line; *p; p++)
            if ((unsigned char)*p < 32 || (unsigned char)*p >= 128) *p = ' ';
        int count = readExpectations(line, entries);
        engine.clearHash();
        engine.setFENPosition(line);  // a refused line leaves the previous position
        countPerft(n);
        bool ok = true;
        // Entries are matched by position: the first must be D1, the second D2. With n = 5, entry
        // 0 is compared with row 5, the depth 1 count; entries deeper than n are not checked.
        for (int i = 0; i < count && i + 1 <= n; i++) {
            char computed[64];
            std::snprintf(computed, sizeof computed, "D%d %llu", i + 1,
                          (unsigned long long)byDepth[n - i].nodes);
            if (std::strcmp(computed, entries[i]) != 0) {
                std::puts(line);
                std::printf("Wrong : D%d %llu\n", i + 1, (unsigned long long)byDepth[n - i].nodes);
                ok = false;
            }
        }
        if (ok) passed++;
    }
    std::printf("score = %d / %d\n", passed, tests);
    std::fclose(f);
    return passed == tests ? 1 : 0;
}
