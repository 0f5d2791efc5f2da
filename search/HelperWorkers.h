#pragma once
// The helper threads of a lazy SMP search. Each is a Search of its own over a
// copy of the root node, with its own pickers, killers, history and lines; it
// searches the same root as the main worker and shares what it finds through
// the table only. It reports nothing and chooses nothing.
#include <thread>

#include "search/Search.h"

struct HelperWorker {
    explicit HelperWorker(const Search& main);

    ChessBoardNode node;
    SearchEvents silence;
    Search search;
    std::thread thread;
};
