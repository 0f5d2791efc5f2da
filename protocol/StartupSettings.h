#pragma once
// The vardek.ini keys that hold for the whole run, read once when the program
// starts: LogFile (the debug log) and MoveOverhead.
#include "protocol/EngineOptions.h"
#include "search/SearchParameters.h"

// What every session of this run starts with.
struct SessionSettings {
    // MoveOverhead in milliseconds, clamped to 0..MOVE_OVERHEAD_MAX_MS: the
    // Move Overhead option's default, and xboard's overhead.
    int moveOverheadMs = MOVE_OVERHEAD_DEFAULT_MS;
    // Cap on the table a new engine object starts with (harnesses keep it small).
    int hashLimitMB = HASH_MAX_MB;
    // What "setvalue" set before the protocol was chosen; every engine the session creates plays with it.
    TunedValues tuned;
};

// Opens the log that LogFile names (a missing or empty key leaves it closed)
// and reads MoveOverhead.
SessionSettings readStartupSettings();
