// The exchange suite: the exchange value of every capture of the positions of
// an EPD file and of their colour-reversed twins, written to the log.
#include <sys/time.h>

#include <cstdio>
#include <cstring>

#include "board/FenString.h"
#include "engine/ChessBoard.h"
#include "common/Log.h"
#include "tools/Perft.h"
#include "tools/SuiteLineReader.h"
#include "tools/TestSuites.h"

unsigned testSEE(ChessBoard& engine, ChessMoveSort* list) {
    ChessBoardNode& node = engine.node;
    unsigned count = node.generateMovesC(list);
    for (unsigned i = 0; i < count; i++) {
        list[i].score = engine.staticExchange(list[i].move);
        char text[16];
        list[i].move.text(text);
        Log::print("Move %s : SEE = %d\n", text, int(list[i].score));
    }
    return count;
}

int runSEETestSuite(ChessBoard& engine, const std::string& file) {
    FILE* f = std::fopen(file.c_str(), "r");
    if (!f) return 0;
    timeval start;
    gettimeofday(&start, nullptr);
    char line[SUITE_LINE];
    char mirrored[SUITE_LINE];
    EpdRecord record{};
    ChessMoveSort captures[MAX_LIST_MOVES];
    while (readSuiteLine(f, line)) {
        int length = int(std::strlen(line));
        if (length < 2) continue;
        for (int i = 0; i < length - 1; i++) {
            if (line[i] != 'b' || line[i + 1] != 'm') continue;
            readEpdRecord(line, length, i, record);
            i = record.next - 1;
            engine.clearHash();
            // The checked set-up: the exchange code needs both kings on the board.
            if (!engine.setFENPosition(record.position)) {
                Log::print("ERROR : bad FEN string !\n");
                continue;
            }
            testSEE(engine, captures);
            if (reverseFENString(record.position, mirrored) && engine.setFENPosition(mirrored)) testSEE(engine, captures);
        }
    }
    char timeText[32];
    formatPerftTime(suiteElapsedMicroseconds(start), timeText, sizeof timeText);
    std::printf("Time = %s\n", timeText);
    std::fclose(f);
    return 1;
}
