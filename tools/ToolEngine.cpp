#include "tools/ToolEngine.h"

#include "protocol/ChessBoardUCI.h"
#include "protocol/CommandLoop.h"
#include "protocol/Config.h"
#include "protocol/ProtocolState.h"
#include "tools/Log.h"

ChessBoardUCI* createToolEngine() {
    ChessBoardUCI* engine = new ChessBoardUCI();
    board = engine;
    int hash = 128;
    ReadFileConfigInt(CONFIG_FILE, "Engine", "Hash", &hash);
    engine->init(unsigned(hash < 0 ? 0 : hash));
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
