/*
 * Settles the table size from the caller's sizing or the configuration, then restarts the given
 * engine or builds one, gets its table and starts a new game.
 */
#include "engine/EngineFactory.h"

#include "common/Config.h"

std::unique_ptr<ChessBoard> createEngine(const EngineSizing& sizing, SearchEvents* events,
                                         std::unique_ptr<ChessBoard> reuse) {
    int hash = sizing.hashMB;
    if (sizing.readHashKey) ReadFileConfigInt(CONFIG_FILE, "Engine", "Hash", &hash);
    hash = hash < sizing.minMB ? sizing.minMB : hash > sizing.maxMB ? sizing.maxMB : hash;
    // Must be read before reuse is moved from, which leaves it null.
    const bool keepTable = reuse && reuse->table.hasSize(unsigned(hash));
    std::unique_ptr<ChessBoard> engine = std::move(reuse);
    if (engine)
        engine->restart(events);
    else
        engine = std::make_unique<ChessBoard>(events);
    engine->search.moveOverhead = sizing.moveOverheadMs;
    // A kept table skips init. With halving, 100 MB is retried as 50, 25, 12, 6, 3 and 1 before
    // null is returned; without it, init runs once.
    while (!keepTable && !engine->init(unsigned(hash)) && sizing.halveOnFailure) {
        if (hash <= 1) {
            engine->free();
            return nullptr;
        }
        hash /= 2;
    }
    engine->newGame();
    return engine;
}
