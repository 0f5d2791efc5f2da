/*
 * Entry points that each work on a fresh PerftRun, so counters and timers start empty on every
 * call. The do functions count on the engine they are given. The cmd functions create a tool
 * engine, run one count or the suite on it, and release it before returning.
 */
#include <utility>

#include "board/MoveCoordinates.h"
#include "common/Console.h"
#include "engine/ChessBoard.h"
#include "tools/Perft.h"
#include "tools/ToolEngine.h"

void doPerft(ChessBoard& engine, int depth) { PerftRun(engine).doPerft(depth); }
void doPerftd(ChessBoard& engine, int depth) { PerftRun(engine).doPerftd(depth); }
void doDivide(ChessBoard& engine, int depth) { PerftRun(engine).doDivide(depth); }

void doGoPerft(ChessBoard& engine, int depth) {
    if (depth < 1) depth = 1;
    if (depth > PERFT_MAX_DEPTH) depth = PERFT_MAX_DEPTH;
    PerftRun run(engine);
    run.divide(&engine.node, depth);
    u64 total = 0;
    for (int i = 0; i < run.divideCount; i++) {
        char move[8];
        moveToCoordinate(run.divideRows[i].move, move);
        sendCommandf("%s: %llu", move, (unsigned long long)run.divideRows[i].count);
        total += run.divideRows[i].count;
    }
    sendCommand("");
    sendCommandf("Nodes searched: %llu", (unsigned long long)total);
}

int runPerftSuite(ChessBoard& engine, const std::string& file, unsigned depth) {
    return PerftRun(engine).runSuite(file, depth);
}

namespace {

enum PerftKind { PLAIN, DETAILED, DIVIDE };

// Returns 0 only for a refused FEN and 1 once the count has been printed; a null FEN keeps the
// position the new engine comes with.
int runCommand(PerftKind kind, int depth, const char* fen) {
    auto engine = createToolEngine();
    if (fen && !engine->setFENPosition(fen)) {
        sendCommandf("Bad FEN string !");
        releaseToolEngine(std::move(engine));
        return 0;
    }
    PerftRun run(*engine);
    // Timed for the report that the debug log receives.
    const char* timer = kind == PLAIN ? "perft" : kind == DETAILED ? "perftd" : "divide";
    // Started after the setup, so engine creation and FEN parsing stay out of the reported time.
    run.profiler.startTimer(timer);
    switch (kind) {
        case PLAIN: run.doPerft(depth); break;
        case DETAILED: run.doPerftd(depth); break;
        case DIVIDE: run.doDivide(depth); break;
    }
    run.profiler.stopTimer(timer);
    run.profiler.dump();
    // From here to the return `run` outlives the engine it refers to; its destructor only frees
    // its own memory and must not start using the engine.
    releaseToolEngine(std::move(engine));
    return 1;
}

}  // namespace

int cmdPerft(int depth, const char* fen) { return runCommand(PLAIN, depth, fen); }
int cmdPerftd(int depth, const char* fen) { return runCommand(DETAILED, depth, fen); }
int cmdDivide(int depth, const char* fen) { return runCommand(DIVIDE, depth, fen); }

int cmdRunPerftSuite(char* file, int depth) {
    auto engine = createToolEngine();
    // A null file yields 0 without reading anything, and a negative depth means 5.
    int passed = file ? runPerftSuite(*engine, file, unsigned(depth < 0 ? 5 : depth)) : 0;
    releaseToolEngine(std::move(engine));
    return passed;
}
