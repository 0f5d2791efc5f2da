#include "tools/ToolEngine.h"

#include "common/Config.h"
#include "common/Log.h"
#include "engine/ChessBoard.h"

ChessBoard* createToolEngine(EngineEvents* events) {
    int hash = 128;
    ReadFileConfigInt(CONFIG_FILE, "Engine", "Hash", &hash);
    return createToolEngine(unsigned(hash < 0 ? 0 : hash), events);
}

ChessBoard* createToolEngine(unsigned hashMegabytes, EngineEvents* events) {
    ChessBoard* engine = new ChessBoard(events);
    engine->init(hashMegabytes);
    engine->newGame();
    return engine;
}

void releaseToolEngine(ChessBoard* engine) {
    engine->free();
    delete engine;
    Log::close();
}
