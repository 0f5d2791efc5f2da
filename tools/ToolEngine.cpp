#include "tools/ToolEngine.h"

#include "common/Log.h"
#include "engine/EngineFactory.h"
#include "eval/EmbeddedNetwork.h"

namespace {

// A tool evaluates as the engine does by default: with the built-in network
// when there is one. The bench signature follows it.
std::unique_ptr<ChessBoard> withDefaultEvaluation(std::unique_ptr<ChessBoard> engine) {
    if (engine && nnue::embeddedNetwork()) engine->setEvaluation(nnue::embeddedNetwork(), true);
    return engine;
}

}  // namespace

std::unique_ptr<ChessBoard> createToolEngine(SearchEvents* events) {
    EngineSizing sizing;
    sizing.readHashKey = true;
    return withDefaultEvaluation(createEngine(sizing, events));
}

std::unique_ptr<ChessBoard> createToolEngine(unsigned hashMegabytes, SearchEvents* events) {
    EngineSizing sizing;
    sizing.hashMB = hashMegabytes > unsigned(INT_MAX) ? INT_MAX : int(hashMegabytes);
    return withDefaultEvaluation(createEngine(sizing, events));
}

void releaseToolEngine(std::unique_ptr<ChessBoard> engine) {
    engine->free();
    Log::close();
}
