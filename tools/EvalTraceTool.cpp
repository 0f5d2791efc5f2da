#include "tools/EvalTraceTool.h"

#include <cstdio>
#include <sstream>
#include <string>

#include "common/Console.h"

#include "engine/ChessBoard.h"
#include "eval/EvalTrace.h"
#include "tools/ToolEngine.h"

int cmdEvalTrace(const char* fen) {
    // The smallest table: the evaluation never reads it.
    std::unique_ptr<ChessBoard> engine = createToolEngine(1);
    char position[512];
    std::snprintf(position, sizeof position, "%s", fen);
    const bool ok = engine->setFENPosition(position);
    if (ok) {
        EvalTrace trace;
        traceEvaluation(engine->node, engine->tuned.weights, trace);
        std::fputs(formatEvalTrace(trace, engine->node.side).c_str(), stdout);
    } else {
        std::printf("Illegal position: %s\n", fen);
    }
    std::fflush(stdout);
    releaseToolEngine(std::move(engine));
    return ok ? 1 : 0;
}

void printEvalTrace(ChessBoard& engine) {
    EvalTrace trace;
    traceEvaluation(engine.node, engine.tuned.weights, trace);
    std::istringstream report(formatEvalTrace(trace, engine.node.side));
    for (std::string line; std::getline(report, line);) sendCommand(line.c_str());
}
