#pragma once
// The helper threads of a lazy SMP search. Each is a Search of its own over a
// copy of the root node, with its own pickers, killers, history and lines; it
// searches the same root as the main worker and shares what it finds through
// the table, and offers its completed iterations to the main worker, which
// plays a deeper one's line (adoptDeeperHelpersLine). It reports nothing.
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

// A completed iteration's depth in plies and its score.
struct IterationOffer {
    int depth = 0;
    int score = 0;
};
// Whether a helper's iteration is played instead of `current`: only where
// it both saw further and found no less; a deeper line that scores worse is
// left to the main worker, whose line it was shown searching.
inline bool takesOver(IterationOffer current, IterationOffer offer) {
    return offer.depth > current.depth && offer.score >= current.score;
}
