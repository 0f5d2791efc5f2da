// The best-move suite: every "bm" or "am" record of an EPD file searched for
// the configured move time, the engine's move compared with the expected ones.
#include <sys/time.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/ChessBoard.h"
#include "tools/Perft.h"
#include "tools/SuiteLineReader.h"
#include "tools/TestSuites.h"

namespace {

// The legal moves of a generated list. Short texts are disambiguated against
// these only: a pinned rival piece must not add a file or rank that no EPD
// writer would put.
unsigned keepLegalMoves(ChessBoardNode& n, const ChessMoveSort* list, unsigned count, ChessMoveSort* legal) {
    unsigned kept = 0;
    for (unsigned i = 0; i < count && kept < unsigned(MAX_LIST_MOVES); i++) {
        if (isLegalMove(n, list[i].move)) legal[kept++] = list[i];
    }
    return kept;
}

}  // namespace

int runTestSuite(ChessBoard& engine, const std::string& file, const SearchLimits& limits) {
    ChessBoardNode& node = engine.node;
    FILE* f = std::fopen(file.c_str(), "r");
    if (!f) return 0;
    engine.setTestSuiteMode(true);
    std::printf("Vardek version %s\n\n", "1.6.1");
    std::printf("Test suite : %s\n\n", file.c_str());
    timeval start;
    gettimeofday(&start, nullptr);

    std::vector<std::string> failed;
    unsigned long long totalNodes = 0;
    int passed = 0, lines = 0;
    char line[SUITE_LINE];
    EpdRecord record{};
    ChessMoveSort legal[MAX_LIST_MOVES];
    unsigned legalCount = 0;

    while (readSuiteLine(f, line)) {
        int length = int(std::strlen(line));
        if (length < 2) continue;
        lines++;
        for (int i = 0; i < length - 1; i++) {
            if (!((line[i] == 'a' || line[i] == 'b') && line[i + 1] == 'm')) continue;
            readEpdRecord(line, length, i, record);
            i = record.next - 1;

            std::puts("-------------------------------------------------------------------------------");
            std::printf("%s %s %s; id %s;\n\n", record.position, record.avoid ? "am" : "bm", record.moves, record.id);

            engine.clearHash();
            // The checked set-up: a position without its kings, or with the side
            // not to move in check, cannot be searched.
            if (!engine.setFENPosition(record.position)) {
                std::puts("ERROR : bad FEN !");
                failed.push_back(line);
                continue;
            }
            const int inCheck = node.inCheck();
            node.undo[node.undoCount].inCheck = u8(inCheck);
            if (inCheck) {
                engine.moveListCount = node.generateKingEvasion(engine.moveList);
            } else {
                engine.moveListCount = node.generateMovesC(engine.moveList);
                engine.moveListCount += node.generateMovesNC(engine.moveList + engine.moveListCount);
            }
            if (engine.moveListCount == 0) {
                failed.push_back(line);
                continue;
            }
            legalCount = keepLegalMoves(node, engine.moveList, engine.moveListCount, legal);

            engine.computerPlay(limits);
            totalNodes += engine.searchedNodes();
            if (engine.game.count == 0) {
                failed.push_back(line);
                continue;
            }

            PlayedMove& played = engine.game.moves[engine.game.count - 1];
            char shortText[16], longText[16];
            played.move.textShort(shortText, legal, legalCount);
            std::memcpy(played.text, shortText, sizeof played.text - 1);
            played.text[sizeof played.text - 1] = 0;
            played.move.text(longText);

            bool found = std::strstr(record.moves, shortText) || std::strstr(record.moves, longText);
            if (found != record.avoid) {
                std::printf("result => '%s' : ok\n", shortText);
                passed++;
            } else {
                std::printf("result => '%s' : bad\n", shortText);
                failed.push_back(line);
            }
        }
    }

    double elapsed = suiteElapsedMicroseconds(start);
    char timeText[32];
    formatPerftTime(elapsed, timeText, sizeof timeText);
    std::printf("\nTime : %s\n", timeText);
    // perftSpeed counts a zero time as the 16-millisecond time base of the
    // thinking lines, so nothing is divided by zero.
    std::printf("\nTotal nodes = %8llu, Speed %d\n", totalNodes, perftSpeed(totalNodes, elapsed));
    std::printf("\nScore = %d / %d\n", passed, lines);
    std::puts("\nBad results : \n");
    for (const std::string& l : failed) std::printf("%s", l.c_str());
    std::fclose(f);
    engine.setTestSuiteMode(false);
    return 1;
}
