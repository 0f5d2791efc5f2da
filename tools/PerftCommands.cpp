#include <utility>

#include "common/Console.h"
#include "engine/ChessBoard.h"
#include "tools/Perft.h"
#include "tools/Profiler.h"
#include "tools/ToolEngine.h"

namespace {

enum PerftKind { PLAIN, DETAILED, DIVIDE, SUITE };

int runCommand(PerftKind kind, int depth, const char* fen) {
    auto engine = createToolEngine();
    if (fen && !engine->setFENPosition(fen)) {
        sendCommandf("Bad FEN string !");
        releaseToolEngine(std::move(engine));
        return 0;
    }
    // Timed for the report that the debug log receives.
    const char* timer = kind == PLAIN ? "perft" : kind == DETAILED ? "perftd" : "divide";
    gProfiler.startTimer(timer);
    switch (kind) {
        case PLAIN: doPerft(*engine, depth); break;
        case DETAILED: doPerftd(*engine, depth); break;
        case DIVIDE: doDivide(*engine, depth); break;
        case SUITE: break;
    }
    gProfiler.stopTimer(timer);
    gProfiler.dump();
    releaseToolEngine(std::move(engine));
    return 1;
}

}  // namespace

int cmdPerft(int depth, const char* fen) { return runCommand(PLAIN, depth, fen); }
int cmdPerftd(int depth, const char* fen) { return runCommand(DETAILED, depth, fen); }
int cmdDivide(int depth, const char* fen) { return runCommand(DIVIDE, depth, fen); }

int cmdRunPerftSuite(char* file, int depth) {
    auto engine = createToolEngine();
    int passed = file ? runPerftSuite(*engine, file, unsigned(depth < 0 ? 5 : depth)) : 0;
    releaseToolEngine(std::move(engine));
    return passed;
}
