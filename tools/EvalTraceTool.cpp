/*
 * Prints the evaluation of a position term by term, followed by the network's value when there is
 * one. One entry point builds a temporary engine for a given FEN and writes to stdout; the other
 * reports on a running engine's current position through the console. Both trace with the engine's
 * own weights.
 */
#include "tools/EvalTraceTool.h"

#include <cstdio>
#include <sstream>
#include <string>

#include "common/Console.h"

#include "engine/ChessBoard.h"
#include "eval/Accumulator.h"
#include "eval/EmbeddedNetwork.h"
#include "eval/EvalTrace.h"
#include "tools/ToolEngine.h"

namespace {

// The network's value beside the hand-crafted total, when a network is on.
std::string networkLine(const nnue::Network* net, const ChessBoardNode& node) {
    if (!net) return "";
    // The value is from the mover's view, so it is negated for White when Black is to move: 35
    // prints as 35 and -35.
    const int value = nnue::evaluateFull(*net, node);
    char line[320];
    std::snprintf(line, sizeof line, "Network (%.200s): %d for the side to move, %d for white\n", net->name.c_str(),
                  value, node.side == WHITE ? value : -value);
    return line;
}

}  // namespace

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
        // The built-in network is on by default.
        std::fputs(networkLine(nnue::embeddedNetwork().get(), engine->node).c_str(), stdout);
    } else {
        std::printf("Illegal position: %s\n", fen);
    }
    std::fflush(stdout);
    // Reached for an illegal FEN too, so the engine is handed back on both paths.
    releaseToolEngine(std::move(engine));
    return ok ? 1 : 0;
}

void printEvalTrace(ChessBoard& engine) {
    EvalTrace trace;
    traceEvaluation(engine.node, engine.tuned.weights, trace);
    std::istringstream report(formatEvalTrace(trace, engine.node.side) +
                              networkLine(engine.networkInUse() ? engine.network.get() : nullptr, engine.node));
    // The report is one text with line breaks; the console gets it one line at a time.
    for (std::string line; std::getline(report, line);) sendCommand(line.c_str());
}
