/*
 * Sets up one FEN on a throwaway engine, loads the tables found along the path and asks them for
 * the position's outcome class and distance. The answer goes to standard output, and the return
 * value tells whether there was one.
 */
#include "tools/TablebaseProbeTool.h"

#include <cstdio>

#include "engine/ChessBoard.h"
#include "tools/ToolEngine.h"

namespace {

// By the engine's code, loss (-2) to win (2).
const char* const WDL_WORDS[] = {"Loss", "BlessedLoss", "Draw", "CursedWin", "Win"};
// Shifts a signed code to an array index: -2 + 2 = 0 gives "Loss", 2 + 2 = 4 gives "Win".
constexpr int WDL_OFFSET = 2;

}  // namespace

int cmdTablebaseProbe(const char* path, const char* fen) {
    // The smallest table: the probe never searches.
    std::unique_ptr<ChessBoard> engine = createToolEngine(1);
    // The set-up gets at most 511 characters of the FEN; the messages print the argument in full.
    char position[512];
    std::snprintf(position, sizeof position, "%s", fen);
    int wdl = 0, dtz = 0;
    bool ok = engine->setFENPosition(position);
    if (!ok) {
        std::printf("Illegal position: %s\n", fen);
    } else {
        const ChessBoard::TablebaseLoad load = engine->setSyzygyPath(path);
        ok = engine->probeTablebases(wdl, dtz);
        if (!load.supported)
            std::printf("tablebases are not supported by this build\n");
        else if (!ok)
            std::printf("not in the tablebases: %s\n", fen);
        else
            std::printf("WDL %s\nDTZ %d\n", WDL_WORDS[wdl + WDL_OFFSET], dtz);
    }
    std::fflush(stdout);
    releaseToolEngine(std::move(engine));
    return ok ? 1 : 0;
}
