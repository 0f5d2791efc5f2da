#include "tools/ToolEngine.h"

#include "common/Log.h"
#include "engine/EngineFactory.h"

std::unique_ptr<ChessBoard> createToolEngine(SearchEvents* events) {
    EngineSizing sizing;
    sizing.readHashKey = true;
    return createEngine(sizing, events);
}

std::unique_ptr<ChessBoard> createToolEngine(unsigned hashMegabytes, SearchEvents* events) {
    EngineSizing sizing;
    sizing.hashMB = hashMegabytes > unsigned(INT_MAX) ? INT_MAX : int(hashMegabytes);
    return createEngine(sizing, events);
}

void releaseToolEngine(std::unique_ptr<ChessBoard> engine) {
    engine->free();
    Log::close();
}
