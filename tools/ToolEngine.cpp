#include "tools/ToolEngine.h"

#include "protocol/ChessBoardUCI.h"
#include "protocol/CommandLoop.h"
#include "common/Config.h"
#include "protocol/ProtocolState.h"
#include "common/Log.h"

ChessBoardUCI* createToolEngine() {
    int hash = 128;
    ReadFileConfigInt(CONFIG_FILE, "Engine", "Hash", &hash);
    return createToolEngine(unsigned(hash < 0 ? 0 : hash));
}

ChessBoardUCI* createToolEngine(unsigned hashMegabytes) {
    ChessBoardUCI* engine = new ChessBoardUCI();
    board = engine;
    engine->init(hashMegabytes);
    engine->newGame();
    analyzeMode = 0;
    return engine;
}

void releaseToolEngine(ChessBoardUCI* engine) {
    engine->free();
    delete engine;
    board = nullptr;
    Log::close();
}
