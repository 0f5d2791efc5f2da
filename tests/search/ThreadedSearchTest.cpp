// Searches with helper threads, and searches on a thread of their own that
// another thread stops or turns from pondering into play. The ThreadSanitizer
// pass of the tests runs these.
#include <chrono>
#include <filesystem>
#include <future>
#include <iterator>
#include <thread>

#include "board/MoveCoordinates.h"
#include "search/HelperWorkers.h"
#include "tests/search/SearchTestSupport.h"

namespace {

const char* const MIDDLEGAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8";

// Starts the board's search on its own thread; the future is ready once the move is found.
std::future<void> startSearch(RecordingBoard& b, bool ponder) {
    auto found = std::make_shared<std::promise<void>>();
    std::future<void> ready = found->get_future();
    EXPECT_TRUE(b.go(b.search.limits, ponder, [found] { found->set_value(); }));
    return ready;
}

bool isLegalIn(const char* fen, ChessMove move) {
    auto b = makeBoard(fen);
    return !move.isEmpty() && isLegalMove(b->node, move);
}

// Threads 1 is the search as it always was: the helpers of an earlier search
// leave nothing behind that changes the nodes or the move.
TEST(ThreadedSearch, OneThreadAfterSeveralSearchesAsBefore) {
    auto fresh = makeBoard(MIDDLEGAME);
    searchToDepth(*fresh, 7);

    auto reused = makeBoard(MIDDLEGAME);
    reused->search.setThreads(3);
    EXPECT_EQ(reused->search.threads(), 3);
    reused->search.setThreads(1);
    EXPECT_EQ(reused->search.threads(), 1);
    reused->table.clear();
    searchToDepth(*reused, 7);
    EXPECT_EQ(reused->search.totalNodes(), fresh->search.totalNodes());
    EXPECT_EQ(reused->lastMove, fresh->lastMove);
}

// Threads of this process, as the kernel lists them.
long processThreads() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return long(std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks)));
}

// The helpers are parked between searches, not started anew for each one,
// and a smaller Threads ends the ones it drops.
TEST(ThreadedSearch, HelperThreadsAreKeptBetweenSearchesAndEndedWhenDropped) {
#if defined(__SANITIZE_THREAD__)
    // The sanitizer's own background thread comes and goes: no exact count.
    GTEST_SKIP();
#endif
    auto b = makeBoard(MIDDLEGAME);
    const long before = processThreads();
    b->search.setThreads(3);
    searchToDepth(*b, 4);
    const long afterFirst = processThreads();
    EXPECT_EQ(afterFirst, before + 2) << "two helpers, parked after the search";
    searchToDepth(*b, 4);
    EXPECT_EQ(processThreads(), afterFirst) << "the same helpers searched again";
    b->search.setThreads(1);
    EXPECT_EQ(processThreads(), before);
}

TEST(ThreadedSearch, ThreadCountIsKeptInItsRange) {
    auto b = makeBoard();
    for (auto [asked, got] : {std::pair{0, 1}, {-7, 1}, {2, 2}, {300, MAX_THREADS}, {1, 1}}) {
        b->search.setThreads(asked);
        EXPECT_EQ(b->search.threads(), got) << asked;
    }
}

// Every worker's nodes count: the limit stops the sum of them.
TEST(ThreadedSearch, NodeLimitCountsEveryWorker) {
    auto b = makeBoard(MIDDLEGAME);
    b->search.setThreads(2);
    b->search.limits.searchNodes(200000);
    b->computerPlay(b->search.limits);
    EXPECT_GE(b->search.totalNodes(), 200000u);
    EXPECT_EQ(b->finishCodes, std::vector<int>{STOP_PLAY});
    ASSERT_EQ(b->game.count, 1u);
    EXPECT_TRUE(isLegalIn(MIDDLEGAME, b->lastMove));
    // Iterations finish below the limit. The one the limit cuts may still
    // show the move it found, at whatever count the workers had reached.
    ASSERT_FALSE(b->thinks.empty());
    for (size_t i = 0; i + 1 < b->thinks.size(); i++) EXPECT_LT(b->thinks[i].nodes, 200000u) << i;
    const auto& last = b->thinks.back();
    if (last.nodes >= 200000u) {
        EXPECT_EQ(last.bound, HASH_LOWER);
    }
    EXPECT_LE(last.nodes, b->search.totalNodes());
    EXPECT_EQ(last.first, b->lastMove);
}

TEST(ThreadedSearch, FixedDepthWithHelpersPlaysALegalMove) {
    for (int threads : {2, 4}) {
        auto b = makeBoard(MIDDLEGAME);
        b->search.setThreads(threads);
        searchToDepth(*b, 8);
        EXPECT_EQ(b->thinks.back().depth, 8) << threads;
        EXPECT_EQ(b->lastMove, b->thinks.back().first) << threads;
        EXPECT_TRUE(isLegalIn(MIDDLEGAME, b->lastMove)) << threads;
    }
}

// Holds the main worker back at every poll, to some two thousand nodes a
// second: its helpers go far ahead of it, even under a sanitizer.
void slowMainWorker(RecordingBoard& b) {
    b.search.pollInterval = 100;
    b.pollHandler = [](RecordingBoard&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return 1;
    };
}

// A fixed-depth search ends when any worker completes the depth: a main
// worker held back is overtaken by its helper, whose line at that depth is
// the answer, while the main worker's own are plies short of it.
TEST(ThreadedSearch, AHelperThatCompletesTheDepthFirstEndsTheSearch) {
    constexpr int DEPTH = 10;
    auto b = makeBoard(MIDDLEGAME);
    b->search.setThreads(2);
    slowMainWorker(*b);
    searchToDepth(*b, DEPTH);
    ASSERT_FALSE(b->thinks.empty());
    const ThinkEvent& last = b->thinks.back();
    EXPECT_EQ(last.depth, DEPTH);
    EXPECT_EQ(last.bound, HASH_EXACT);
    EXPECT_EQ(b->lastMove, last.first);
    EXPECT_TRUE(isLegalIn(MIDDLEGAME, b->lastMove));
    for (size_t i = 0; i + 1 < b->thinks.size(); i++)
        EXPECT_LT(b->thinks[i].depth, DEPTH - 2) << "the main worker came near the depth itself, report " << i;
}

// A depth that caps a timed search holds for the helpers too: none of them
// searches past it, however far ahead of the main worker, so no line deeper
// than the cap is reported or played.
TEST(ThreadedSearch, HelpersKeepToTheDepthCap) {
    constexpr int CAP = 6;
    struct Case {
        const char* name;
        SearchMode mode;
    } cases[] = {{"movetime", SearchMode::MOVETIME}, {"clock", SearchMode::CLOCK}, {"depth", SearchMode::DEPTH}};
    for (const Case& c : cases) {
        auto b = makeBoard(MIDDLEGAME);
        b->search.setThreads(3);
        slowMainWorker(*b);
        SearchLimits& limits = b->search.limits;
        limits.setMode(c.mode);
        limits.moveTime = 60000000;
        limits.timeLeft[0] = limits.timeLeft[1] = 600000;
        limits.depth = CAP;
        limits.capDepth = CAP;
        b->computerPlay(limits);
        ASSERT_FALSE(b->thinks.empty()) << c.name;
        for (const ThinkEvent& t : b->thinks) EXPECT_LE(t.depth, CAP) << c.name;
        EXPECT_EQ(b->thinks.back().depth, CAP) << c.name;
        EXPECT_EQ(b->lastMove, b->thinks.back().first) << c.name;
    }
}

// Analysis on its own thread ends on another thread's stop, with the move of
// its last line; the workers stop with it.
TEST(ThreadedSearch, AnotherThreadStopsAnalysis) {
    auto b = makeBoard(MIDDLEGAME);
    b->search.setThreads(2);
    b->search.limits.setMode(SearchMode::INFINITE);
    std::future<void> found = startSearch(*b, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(found.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "analysis waits for stop";
    b->search.requestStop(STOP_PLAY);
    ASSERT_EQ(found.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    b->finishComputerPlay();
    EXPECT_EQ(b->finishCodes, std::vector<int>{STOP_PLAY});
    EXPECT_EQ(b->game.count, 0u) << "analysis announces its move without playing it";
    EXPECT_TRUE(isLegalIn(MIDDLEGAME, b->lastMove));
    EXPECT_FALSE(b->search.searching);
}

// A ponder search that has reached its depth waits; a ponderhit from another
// thread makes it the real search, which then plays.
TEST(ThreadedSearch, PonderhitFromAnotherThreadPlays) {
    auto b = makeBoard();
    b->search.setThreads(2);
    ASSERT_EQ(b->setMoveSquareList("e2e4"), 1);
    b->search.limits.searchDepth(5);
    std::future<void> found = startSearch(*b, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(found.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "pondering waits";
    b->search.ponderHit();
    ASSERT_EQ(found.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    b->finishComputerPlay();
    EXPECT_EQ(b->finishCodes, std::vector<int>{STOP_PLAY});
    EXPECT_EQ(b->game.count, 1u) << "a search started by go leaves the game to its owner";
    EXPECT_GE(b->lastMove.from(), 48u) << "a black move";
    EXPECT_TRUE(b->playMove(b->lastMove));
    EXPECT_EQ(b->game.count, 2u) << "the expected reply and our move";
}

TEST(ThreadedSearch, MultiPVWithHelpersReportsDistinctLinesBestFirst) {
    auto b = makeBoard(MIDDLEGAME);
    b->search.setThreads(2);
    b->search.multiPV = 3;
    searchToDepth(*b, 6);
    std::vector<const ThinkEvent*> last;
    for (const auto& t : b->thinks)
        if (t.depth == 6) last.push_back(&t);
    ASSERT_EQ(last.size(), 3u);
    EXPECT_NE(last[0]->first, last[1]->first);
    EXPECT_NE(last[1]->first, last[2]->first);
    EXPECT_NE(last[0]->first, last[2]->first);
    EXPECT_GE(last[0]->score, last[1]->score);
    EXPECT_GE(last[1]->score, last[2]->score);
    EXPECT_EQ(b->lastMove, last[0]->first);
}

// Releasing an engine whose search thread still runs ends it and its helpers.
TEST(ThreadedSearch, ReleasingTheEngineEndsItsSearch) {
    auto b = makeBoard(MIDDLEGAME);
    b->search.setThreads(3);
    b->search.limits.setMode(SearchMode::INFINITE);
    startSearch(*b, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Joins every thread (or the test ends in std::terminate) before the
    // recording board's own members, which the search thread writes, go.
    b->free();
    EXPECT_FALSE(b->computerPlayPending());
    EXPECT_FALSE(b->search.searching);
}

}  // namespace

namespace {

struct SearchOutcome {
    ChessMove move;
    u64 nodes;
    bool operator==(const SearchOutcome&) const = default;
};

// A fresh engine of its own (its own table, weights and workers) set up at `fen`.
std::unique_ptr<ChessBoard> freshEngine(const char* fen) {
    auto engine = std::make_unique<ChessBoard>();
    engine->init(8);
    engine->newGame();
    engine->useBook = false;
    char text[128];
    std::snprintf(text, sizeof text, "%s", fen);
    EXPECT_EQ(engine->setFENPosition(text), 1) << fen;
    return engine;
}

SearchOutcome searchAlone(const char* fen, int depth) {
    auto engine = freshEngine(fen);
    engine->computerPlay(SearchLimits::ofDepth(depth));
    return {engine->lastMove, engine->searchedNodes()};
}

}  // namespace

// Two engine objects in one process, searching at the same time on threads
// of their own: each finds what it finds alone, to the node. Anything they
// shared (a table, weights, a stop flag) would show here.
TEST(ThreadedSearch, TwoEnginesSearchSideBySideExactlyAsEachAlone) {
    const char* const SICILIAN = "r1bqkb1r/pp2pppp/2np1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R w KQkq - 2 6";
    constexpr int DEPTH = 8;
    const SearchOutcome aloneA = searchAlone(MIDDLEGAME, DEPTH);
    const SearchOutcome aloneB = searchAlone(SICILIAN, DEPTH);

    auto a = freshEngine(MIDDLEGAME);
    auto b = freshEngine(SICILIAN);
    auto doneA = std::make_shared<std::promise<void>>();
    auto doneB = std::make_shared<std::promise<void>>();
    std::future<void> foundA = doneA->get_future(), foundB = doneB->get_future();
    ASSERT_TRUE(a->go(SearchLimits::ofDepth(DEPTH), false, [doneA] { doneA->set_value(); }));
    ASSERT_TRUE(b->go(SearchLimits::ofDepth(DEPTH), false, [doneB] { doneB->set_value(); }));
    foundA.wait();
    foundB.wait();
    EXPECT_EQ(a->finishComputerPlay(), STOP_PLAY);
    EXPECT_EQ(b->finishComputerPlay(), STOP_PLAY);
    EXPECT_EQ((SearchOutcome{a->lastMove, a->searchedNodes()}), aloneA);
    EXPECT_EQ((SearchOutcome{b->lastMove, b->searchedNodes()}), aloneB);
    EXPECT_NE(&a->table, &b->table);
}

// A helper's iteration is played only where it went deeper and found no less.
TEST(ThreadedSearch, AHelpersLineTakesOverOnlyWhenDeeperAndNoWorse) {
    struct Case {
        IterationOffer current, offer;
        bool takes;
    } cases[] = {
        {{12, 30}, {13, 30}, true},
        {{12, 30}, {14, 80}, true},
        {{12, 30}, {13, 29}, false},
        {{12, 30}, {12, 90}, false},
        {{12, 30}, {11, 90}, false},
        {{0, 0}, {1, -50}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(takesOver(c.current, c.offer), c.takes)
            << c.current.depth << "/" << c.current.score << " vs " << c.offer.depth << "/" << c.offer.score;
}

// Whichever worker's line is played, the last line reported is that line:
// a GUI shows the line the engine stands behind.
TEST(ThreadedSearch, TimedSearchesWithHelpersReportTheLineTheyPlay) {
    const char* const positions[] = {MIDDLEGAME, "r2q1rk1/pp1bbppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R1BQ1RK1 w - - 4 9",
                                     "8/5pk1/6p1/3P4/5P1P/r5P1/5K2/1R6 b - - 0 40"};
    for (const char* fen : positions) {
        auto b = makeBoard(fen);
        b->search.setThreads(3);
        b->search.limits.setMode(SearchMode::MOVETIME);
        b->search.limits.moveTime = 300000;
        std::future<void> found = startSearch(*b, false);
        ASSERT_EQ(found.wait_for(std::chrono::seconds(10)), std::future_status::ready) << fen;
        b->finishComputerPlay();
        ASSERT_FALSE(b->thinks.empty()) << fen;
        EXPECT_EQ(b->lastMove, b->thinks.back().first) << fen;
        EXPECT_TRUE(isLegalIn(fen, b->lastMove)) << fen;
    }
}
