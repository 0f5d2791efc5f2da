#pragma once
// Every engine object of the program comes from here: the sessions of both
// protocols and the command-line tools differ only in how they size the table.
#include <climits>
#include <memory>

#include "engine/ChessBoard.h"

struct EngineSizing {
    // Table size when the configuration is not asked, or has no "Hash" key.
    int hashMB = 128;
    // Take the size from vardek.ini's "Hash" key.
    bool readHashKey = false;
    // The size, configured or not, is kept within these bounds.
    int minMB = 0;
    int maxMB = INT_MAX;
    // No search may run without a table: settle for half the size until one
    // can be had, down to 1 MB. Without it the table's own fallback decides.
    bool halveOnFailure = false;
    int moveOverheadMs = 0;
};

// A new engine announcing to `events` (silent when null), its table sized as
// `sizing` says, a new game started. Null only when halving found no table.
// With `reuse`, that engine object is restarted instead of a new one built,
// and a table already of the size asked for is kept (the new game clears it).
std::unique_ptr<ChessBoard> createEngine(const EngineSizing& sizing, SearchEvents* events = nullptr,
                                         std::unique_ptr<ChessBoard> reuse = nullptr);
