#include "tools/ToolEngine.h"

#include "common/Log.h"
#include "engine/EngineFactory.h"

ChessBoard* createToolEngine(EngineEvents* events) {
    EngineSizing sizing;
    sizing.readHashKey = true;
    return createEngine(sizing, events).release();
}

ChessBoard* createToolEngine(unsigned hashMegabytes, EngineEvents* events) {
    EngineSizing sizing;
    sizing.hashMB = hashMegabytes > unsigned(INT_MAX) ? INT_MAX : int(hashMegabytes);
    return createEngine(sizing, events).release();
}

void releaseToolEngine(ChessBoard* engine) {
    engine->free();
    delete engine;
    Log::close();
}
