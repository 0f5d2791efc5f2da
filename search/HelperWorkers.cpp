#include "search/HelperWorkers.h"

#include <cstdlib>
#include <cstring>

#include "common/ThreadPriority.h"
#include "search/AspirationWindow.h"
#include "search/SearchHelpers.h"

namespace {
// Search threads that run at once, per processor. Beyond a few per processor
// more threads only take turns, and the scheduler then keeps the threads that
// answer the interface waiting tens of milliseconds (256 on two processors:
// "isready" up to 0.7 s), so the helpers past this count are not started.
constexpr int RUNNING_THREADS_PER_PROCESSOR = 4;
}  // namespace

HelperWorker::HelperWorker(Search& main) : search(node, silence, main.table) {
    std::memset(static_cast<void*>(&node), 0, sizeof node);
    search.mainWorker = &main;
}

void Search::setThreads(int count) {
    count = count < MIN_THREADS ? MIN_THREADS : count > MAX_THREADS ? MAX_THREADS : count;
    stopHelpers();
    // Helpers that yield their priority are of no use within the processors.
    if (count <= processorCount())
        for (auto& h : helpers)
            if (h->yielding) h = std::make_unique<HelperWorker>(*this);
    while (threads() < count) helpers.push_back(std::make_unique<HelperWorker>(*this));
    while (threads() > count) helpers.pop_back();
}

u64 Search::totalNodes() const {
    u64 total = nodes.load(std::memory_order_relaxed);
    for (const auto& h : helpers) total += h->search.nodes.load(std::memory_order_relaxed);
    return total;
}

void Search::startHelpers() {
    helpersStop = false;
    deepestHelperIteration = 0;
    const std::size_t running = std::size_t(RUNNING_THREADS_PER_PROCESSOR * processorCount() - 1);
    const std::size_t started = helpers.size() < running ? helpers.size() : running;
    // A helper that is not started must not offer an earlier search's line.
    for (auto& h : helpers) {
        std::lock_guard<std::mutex> lock(h->search.helperResultMutex);
        h->search.helperResult.depth = 0;
    }
    for (std::size_t i = 0; i < started; i++) {
        HelperWorker& h = *helpers[i];
        h.node = node;
        h.search.limits = limits;
        h.search.depthGoal = depthGoal;
        h.search.tuned = tuned;
        h.search.network = network;
        h.search.nodes = 0;
        h.search.tbHits = 0;
        h.search.tbSettings = tbSettings;
        h.search.tbPieces = tbPieces;
        // More threads than processors take turns; the interface's threads
        // must not wait for their turn to answer or to stop them.
        const bool yielding = threads() > processorCount() && !h.yielding;
        h.yielding = h.yielding || yielding;
        h.thread.start([&h, i, yielding] {
            if (yielding) yieldPriorityToInterface();
            h.search.helperThink(int(i) + 1);
        });
    }
}

void Search::stopHelpers() {
    helpersStop = true;
    for (auto& h : helpers) h->thread.wait();
}

void Search::helperThink(int helperNumber) {
    accumulators.setNetwork(network);
    clearKillerMoves();
    stopSearch = STOP_NONE;
    selDepth = 0;
    excludedCount = 0;
    sendSearchInfo = false;
    lastPV.clear();
    rootOrderKept = false;
    // 1. Depths: every other helper starts a ply deeper, so that the workers
    // spread over two depths instead of all searching the same tree in step.
    // 2. Helpers' aspiration windows: each keeps its own, around its own last score.
    int previous = 0;
    for (int depth = 1 + (helperNumber & 1); depth <= depthGoal; depth++) {
        AspirationWindow window(depth, previous);
        int score;
        do {
            pvLine[0].clear();
            score = searchRoot(window.alpha, window.beta, ONE_PLY * depth);
        } while (stopSearch == STOP_NONE && window.widen(score) != HASH_EXACT);
        if (stopSearch != STOP_NONE) break;
        previous = score;
        if (pvLine[0].count == 0) continue;
        // The root tries this line's move first in the next iteration.
        lastPV = pvLine[0];
        // 3. A deeper helper's line: each completed iteration is offered to
        // the main worker (adoptDeeperHelpersLine).
        {
            std::lock_guard<std::mutex> lock(helperResultMutex);
            helperResult.depth = depth;
            helperResult.line = pvLine[0];
        }
        // 4. The depth asked for, reached by a helper first, ends the search.
        i32 deepest = mainWorker->deepestHelperIteration.load(std::memory_order_relaxed);
        while (deepest < depth && !mainWorker->deepestHelperIteration.compare_exchange_weak(deepest, depth)) {}
    }
}

void Search::adoptDeeperHelpersLine() {
    if (!helpersLineUsable) return;
    // A proven mate ended the search by its own verdict, not the clock.
    if (!deepening.bestMove.isEmpty() && std::abs(deepening.bestScore) >= MATE_BOUND) return;
    const bool timeDecides =
        limits.mode == SearchMode::CLOCK || limits.mode == SearchMode::MOVETIME || limits.mode == SearchMode::INFINITE;
    IterationOffer best{deepening.completedDepth, deepening.bestScore};
    HelperResult taken;
    for (auto& h : helpers) {
        // A helper may still be finishing an iteration: its line is read
        // under its lock, and what it finds later is not waited for.
        std::lock_guard<std::mutex> lock(h->search.helperResultMutex);
        const HelperResult& r = h->search.helperResult;
        if (r.depth == 0) continue;
        const IterationOffer offer{r.depth, r.line.moves[0].score};
        // The depth asked for, which the main worker did not complete, is
        // the search's answer whatever it scores.
        const bool reachesGoal = depthGoal != NO_DEPTH_GOAL && offer.depth >= depthGoal && best.depth < depthGoal;
        const bool deeperInTime = timeDecides && !deepening.bestMove.isEmpty() && takesOver(best, offer);
        if (!reachesGoal && !deeperInTime) continue;
        best = offer;
        taken = r;
    }
    if (taken.depth == 0) return;
    takeLine(taken.line);
    reportLine(0, taken.depth, taken.line, HASH_EXACT);
}
