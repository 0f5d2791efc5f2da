/*
 * Loads a network once, then sets each FEN in turn on one engine and prints the network's full
 * evaluation of the resulting node. A refused file ends the command early, while a refused FEN
 * only lowers the final result and the loop goes on.
 */
#include "tools/NetworkEvalTool.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/ChessBoard.h"
#include "eval/Accumulator.h"
#include "eval/NetworkFile.h"
#include "tools/ToolEngine.h"

int cmdEvalNet(const char* file, const char* const* fens, int count) {
    std::string why;
    const std::unique_ptr<nnue::Network> net = nnue::loadNetwork(file, why);
    if (!net) {
        std::printf("Network %s refused: %s\n", file, why.c_str());
        return 0;
    }
    // The smallest table: nothing is searched.
    std::unique_ptr<ChessBoard> engine = createToolEngine(1);
    bool allSet = true;
    for (int i = 0; i < count; i++) {
        char position[512];
        // A FEN longer than 511 characters is cut here, before the engine parses it.
        std::snprintf(position, sizeof position, "%s", fens[i]);
        if (!engine->setFENPosition(position)) {
            std::printf("Illegal position: %s\n", fens[i]);
            allSet = false;
            continue;
        }
        std::printf("%d\t%s\n", nnue::evaluateFull(*net, engine->node), fens[i]);
    }
    std::fflush(stdout);
    releaseToolEngine(std::move(engine));
    return allSet ? 1 : 0;
}
