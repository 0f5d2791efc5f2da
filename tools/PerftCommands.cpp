#include "protocol/ChessBoardUCI.h"
#include "common/Console.h"
#include "tools/Perft.h"
#include "tools/Profiler.h"
#include "tools/ToolEngine.h"

namespace {

enum PerftKind { PLAIN, DETAILED, DIVIDE, SUITE };

int runCommand(PerftKind kind, int depth, const char* fen) {
    ChessBoardUCI* engine = createToolEngine();
    if (fen && !engine->setFENPosition(fen)) {
        sendCommandf("Bad FEN string !");
        releaseToolEngine(engine);
        return 0;
    }
    // Timed for the report that the debug log receives.
    const char* timer = kind == PLAIN ? "perft" : kind == DETAILED ? "perftd" : "divide";
    gProfiler.startTimer(timer);
    switch (kind) {
        case PLAIN: engine->doPerft(depth); break;
        case DETAILED: engine->doPerftd(depth); break;
        case DIVIDE: engine->doDivide(depth); break;
        case SUITE: break;
    }
    gProfiler.stopTimer(timer);
    gProfiler.dump();
    releaseToolEngine(engine);
    return 1;
}

}  // namespace

int cmdPerft(int depth, const char* fen) { return runCommand(PLAIN, depth, fen); }
int cmdPerftd(int depth, const char* fen) { return runCommand(DETAILED, depth, fen); }
int cmdDivide(int depth, const char* fen) { return runCommand(DIVIDE, depth, fen); }

int cmdRunPerftSuite(char* file, int depth) {
    ChessBoardUCI* engine = createToolEngine();
    int passed = file ? engine->runPerftSuite(file, unsigned(depth < 0 ? 5 : depth)) : 0;
    releaseToolEngine(engine);
    return passed;
}
