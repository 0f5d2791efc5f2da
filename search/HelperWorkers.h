#pragma once
// The helper threads of a lazy SMP search. Each is a Search of its own over a
// copy of the root node, with its own pickers, killers, history and lines; it
// searches the same root as the main worker and shares what it finds through
// the table only. It reports nothing and chooses nothing.
#include "common/WorkerThread.h"
#include "search/Search.h"

struct HelperWorker {
    explicit HelperWorker(Search& main);

    ChessBoardNode node;
    SearchEvents silence;
    Search search;
    // Parked between searches: starting a thread per search costs more
    // than a short search does.
    WorkerThread thread;
    // Its thread runs below the interface's priority (more threads than
    // processors); that cannot be undone, so the helper is replaced when the
    // count comes back within the processors.
    bool yielding = false;
};
