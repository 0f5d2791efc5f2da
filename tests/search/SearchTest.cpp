#include <unistd.h>

#include <chrono>

#include "book/EngineOpeningBook.h"
#include "book/OpeningBook.h"
#include "common/Console.h"
#include "eval/Evaluate.h"
#include "tests/search/SearchTestSupport.h"

namespace {

// A poll handler that stops the search with `code`.
std::function<int(RecordingBoard&)> stopWith(int code) {
    return [code](RecordingBoard& b) {
        b.search.stopSearch = code;
        return 1;
    };
}

// Prepares the node's own flags the way a parent would, then searches it.
int searchNode(RecordingBoard& b, int depth, int inCheck = 0) {
    ChessMoveUndo& self = b.searchNode.undo[b.searchNode.undoCount];
    self.inCheck = u8(inCheck);
    b.search.stopSearch = 0;
    b.search.limits.mode = SearchMode::DEPTH;
    return b.search.search(depth, -INFINITE_SCORE, INFINITE_SCORE, true, false, 1);
}

}  // namespace

TEST(Search, MatesFoundAtFixedDepth) {
    struct Case {
        const char* fen;
        int depth;
        int score;
        const char* move;
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 2, 31999, "a1a8"},
        {"2k5/8/8/8/8/8/R7/1R4K1 w - - 0 1", 4, 31997, nullptr},
        {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 6, 31995, "f8c5"},
    };
    for (const Case& c : cases) {
        auto b = makeBoard(c.fen);
        searchToDepth(*b, c.depth);
        ASSERT_FALSE(b->thinks.empty()) << c.fen;
        // The search ends once the mate lies within the plies searched.
        EXPECT_EQ(b->lastThink().depth, 32000 - c.score) << c.fen;
        EXPECT_LE(b->lastThink().depth, c.depth) << c.fen;
        EXPECT_EQ(b->lastThink().score, c.score) << c.fen;
        EXPECT_EQ(b->calcMateValue(b->lastThink().score), (32000 - c.score + 1) / 2) << c.fen;
        if (c.move) {
            EXPECT_EQ(moveText(b->lastMove), c.move) << c.fen;
        }
        EXPECT_EQ(b->game.count, 1u);
        EXPECT_EQ(b->finishCodes, std::vector<int>{1});
    }
}

TEST(Search, RootWithoutMoves) {
    auto mated = makeBoard("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
    EXPECT_EQ(mated->search.searchRoot(-INFINITE_SCORE, INFINITE_SCORE, 8), -32000);
    EXPECT_EQ(mated->search.pvLine[0].count, 0u);
    EXPECT_EQ(mated->search.forcedMove, 2);

    auto stalemate = makeBoard("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(stalemate->search.searchRoot(-INFINITE_SCORE, INFINITE_SCORE, 8), 0);
    EXPECT_EQ(stalemate->search.forcedMove, 2);
    EXPECT_EQ(searchNode(*stalemate, 8), 0);

    // The driver neither reports nor plays anything without a legal move.
    stalemate->computerPlay(stalemate->search.limits);
    EXPECT_EQ(stalemate->startCalls, 0);
    EXPECT_TRUE(stalemate->finishCodes.empty());
    EXPECT_EQ(stalemate->search.searching, 0);
}

TEST(Search, DrawRules) {
    // Queen up: clearly won when fresh, a draw once the position repeats.
    auto b = makeBoard("4k3/8/8/8/8/8/8/Q3K3 w - - 0 1");
    EXPECT_GT(searchNode(*b, 8), 500);
    for (const char* m : {"a1a2", "e8e7", "a2a1", "e7e8"}) b->node.makeMove(findMove(*b, m));
    b->searchNode = b->node;
    b->search.nodes = 0;
    EXPECT_EQ(searchNode(*b, 8), 0);
    EXPECT_EQ(b->search.nodes.load(), 0u);

    // Fifty moves: the winning capture does not matter any more...
    auto fifty = makeBoard("4k3/8/8/8/8/8/q7/R3K3 w - - 100 80");
    EXPECT_EQ(searchNode(*fifty, 8), 0);
    auto fortyNine = makeBoard("4k3/8/8/8/8/8/q7/R3K3 w - - 99 80");
    EXPECT_GT(searchNode(*fortyNine, 8), 500);
    // ...but a mate on the board still counts.
    auto mate = makeBoard("R5k1/5ppp/8/8/8/8/8/6K1 b - - 100 80");
    EXPECT_EQ(searchNode(*mate, 8, 1), 1 - 32000);

    // Too little material to mate.
    auto knight = makeBoard("4k3/8/8/8/8/8/8/4KN2 w - - 0 1");
    EXPECT_EQ(searchNode(*knight, 8), 0);
}

TEST(Search, QuiescenceBasics) {
    auto b = makeBoard("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
    ChessMoveUndo& self = b->searchNode.undo[b->searchNode.undoCount];
    self.inCheck = 1;
    b->search.limits.mode = SearchMode::DEPTH;
    b->search.stopSearch = 0;
    EXPECT_EQ(b->search.quiescence(3, -INFINITE_SCORE, INFINITE_SCORE, 1, 1), 3 - 32000);
    // In check, every quiescence node searches the evasions.
    EXPECT_EQ(b->search.quiescence(3, -INFINITE_SCORE, INFINITE_SCORE, 1, 0), 3 - 32000);
    // Out of check it stands pat on the evaluation when no capture helps.
    auto quiet = makeBoard("6k1/5ppp/8/8/8/8/8/R5K1 b - - 0 1");
    quiet->searchNode.undo[quiet->searchNode.undoCount].inCheck = 0;
    quiet->search.limits.mode = SearchMode::DEPTH;
    quiet->search.stopSearch = 0;
    const int stand = evaluate(quiet->node, quiet->tuned.weights, -INFINITE_SCORE, INFINITE_SCORE, 0);
    EXPECT_EQ(quiet->search.quiescence(3, -INFINITE_SCORE, INFINITE_SCORE, 1, 0), stand);
    EXPECT_EQ(b->search.quiescence(127, -INFINITE_SCORE, INFINITE_SCORE, 1, 1), 0);
}

TEST(Search, NodeLimitStopsAtTheNamedNode) {
    auto b = makeBoard("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    b->search.limits.searchNodes(50000);
    b->computerPlay(b->search.limits);
    EXPECT_GE(b->search.nodes.load(), 50000u);
    EXPECT_LE(b->search.nodes.load(), 50000u + 64u);
    EXPECT_EQ(b->finishCodes, std::vector<int>{1});
    EXPECT_EQ(b->game.count, 1u);
    // Only the report of the move about to be played may come at the limit.
    for (const auto& t : b->thinks) EXPECT_LE(t.nodes, 50000u);
}

TEST(Search, NodeCeilingEndsDeepeningWhateverTheLimitsSay) {
    constexpr i64 CEILING = 3000;
    for (SearchMode mode : {SearchMode::DEPTH, SearchMode::INFINITE}) {
        auto b = makeBoard("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
        b->search.nodeCeiling = CEILING;
        b->search.limits.searchDepth(60);
        b->search.limits.setMode(mode);
        // The infinite search, once it stops deepening, waits for the interface's word.
        b->pollHandler = stopWith(STOP_PLAY);
        b->computerPlay(b->search.limits);
        EXPECT_FALSE(b->lastMove.isEmpty());
        EXPECT_EQ(b->game.count, mode == SearchMode::INFINITE ? 0u : 1u);  // analysis plays nothing
        ASSERT_FALSE(b->thinks.empty());
        EXPECT_LT(b->thinks.back().depth, 20);
        // Only the iteration that crossed the ceiling may end above it.
        for (size_t i = 0; i + 1 < b->thinks.size(); i++) EXPECT_LT(b->thinks[i].nodes, u64(CEILING));
    }
}

TEST(Search, StopDuringFirstIterationPlaysTheOnePlyChoice) {
    // A move the search has looked at, never merely the first one generated.
    auto b = makeBoard("r1bq1rk1/pp2bppp/2n1pn2/2pp4/2PP4/2N1PN2/PP2BPPP/R1BQ1RK1 w - - 0 1");
    b->search.limits.searchNodes(5);
    b->computerPlay(b->search.limits);
    EXPECT_EQ(b->finishCodes, std::vector<int>{1});
    EXPECT_EQ(b->game.count, 1u);
    ASSERT_EQ(b->thinks.size(), 1u);
    EXPECT_EQ(b->thinks[0].depth, 1);
    EXPECT_EQ(b->lastMove, b->thinks[0].first);
    EXPECT_NE(moveText(b->lastMove), "c3d5");
}

TEST(Search, DepthModeReportsEveryIteration) {
    auto b = makeBoard();
    searchToDepth(*b, 4);
    std::vector<int> depths;
    for (const auto& t : b->thinks) depths.push_back(t.depth);
    EXPECT_EQ(depths, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(b->startCalls, 1);
    EXPECT_EQ(b->finishCodes, std::vector<int>{1});
    EXPECT_EQ(b->game.count, 1u);
    EXPECT_EQ(b->lastMove, b->game.moves[0].move);
    EXPECT_EQ(b->lastMove, b->thinks.back().first);
    EXPECT_EQ(b->search.searching, 0);
    EXPECT_EQ(b->search.searchCount, 1u);
}

TEST(Search, FixedDepthIsDeterministic) {
    const char* fen = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8";
    ChessMove first;
    unsigned long long nodes = 0;
    for (int run = 0; run < 2; run++) {
        auto b = makeBoard(fen);
        searchToDepth(*b, 6);
        if (run == 0) {
            first = b->lastMove;
            nodes = b->search.nodes;
        } else {
            EXPECT_EQ(b->lastMove, first);
            EXPECT_EQ(b->search.nodes.load(), nodes);
        }
    }
}

TEST(Search, MoveTimeStopsOnTheClock) {
    auto b = makeBoard("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
    b->search.limits.searchMoveTime(300000);
    auto t0 = std::chrono::steady_clock::now();
    b->computerPlay(b->search.limits);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(seconds, 0.29);
    EXPECT_LT(seconds, 5.0);
    EXPECT_EQ(b->finishCodes, std::vector<int>{1});
    EXPECT_EQ(b->game.count, 1u);
}

TEST(Search, ClockModeEarlyStops) {
    // One legal move: the first iteration decides.
    auto forced = makeBoard("7k/8/8/8/8/8/2r5/K7 w - - 0 1");
    forced->search.limits.setMode(SearchMode::CLOCK);
    forced->search.limits.timeLeft[WHITE] = 1.0e7f;
    forced->computerPlay(forced->search.limits);
    ASSERT_EQ(forced->thinks.size(), 1u);
    EXPECT_EQ(moveText(forced->lastMove), "a1b1");

    // A mate within the plies searched ends the search.
    auto mate = makeBoard("2k5/8/8/8/8/8/R7/1R4K1 w - - 0 1");
    mate->search.limits.setMode(SearchMode::CLOCK);
    mate->search.limits.timeLeft[WHITE] = 1.0e7f;
    mate->computerPlay(mate->search.limits);
    EXPECT_EQ(mate->lastThink().depth, 3);
    EXPECT_EQ(mate->lastThink().score, 31997);

    // A short clock is obeyed.
    auto quick = makeBoard("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
    quick->search.limits.setMode(SearchMode::CLOCK);
    quick->search.limits.timeLeft[WHITE] = 2000.0f;
    quick->search.searchCount = 10;
    auto t0 = std::chrono::steady_clock::now();
    quick->computerPlay(quick->search.limits);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(quick->search.timeLimit, 150000u);  // three optimums of a fortieth
    EXPECT_LT(seconds, 2.0);
    EXPECT_EQ(quick->game.count, 1u);
}

TEST(Search, MultiPVLinesExcludeEarlierBestMoves) {
    auto b = makeBoard("7k/8/8/8/8/8/P7/K7 w - - 0 1");  // four legal moves
    b->search.multiPV = 3;
    searchToDepth(*b, 3);
    for (int d = 1; d <= 3; d++) {
        std::vector<ThinkEvent> lines;
        for (const auto& t : b->thinks)
            if (t.depth == d && t.bound == 0) lines.push_back(t);
        ASSERT_EQ(lines.size(), 3u) << d;
        for (int i = 0; i < 3; i++) EXPECT_EQ(lines[i].line, i + 1);
        EXPECT_GE(lines[0].score, lines[1].score) << "best line first";
        EXPECT_GE(lines[1].score, lines[2].score);
        EXPECT_NE(lines[0].first, lines[1].first);
        EXPECT_NE(lines[0].first, lines[2].first);
        EXPECT_NE(lines[1].first, lines[2].first);
    }

    // As many lines as legal moves, down to one.
    for (const auto& [fen, legal] : {std::pair{"7k/8/8/8/8/6P1/2r5/K7 w - - 0 1", 2},
                                     std::pair{"7k/8/8/8/8/8/2r5/K7 w - - 0 1", 1}}) {
        auto few = makeBoard(fen);
        few->search.multiPV = 3;
        searchToDepth(*few, 3);
        for (int d = 1; d <= 3; d++) {
            int shown = 0;
            for (const auto& t : few->thinks) {
                if (t.depth == d && t.bound == 0) {
                    EXPECT_EQ(t.line, ++shown) << fen;
                }
            }
            EXPECT_EQ(shown, legal) << fen << " depth " << d;
        }
    }
}

// A later line that fails low shows its own move, never one an earlier line
// took. Once line 1 is the mate in two, Qg6, every later iteration gives it
// to line 1 first, so no later line's bound may show it.
TEST(Search, MultiPVBoundsShowTheirOwnLinesMoves) {
    auto b = makeBoard("2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1");
    b->search.multiPV = 3;
    b->search.testSuiteMode = true;  // every bound is reported, however fast
    searchToDepth(*b, 9);
    int mateDepth = 0;
    int laterBounds = 0;
    for (const auto& t : b->thinks) {
        if (t.bound == 0 && t.line == 1 && moveText(t.first) == "g3g6" && mateDepth == 0) mateDepth = t.depth;
        if (mateDepth == 0 || t.depth <= mateDepth || t.line < 2 || t.bound == 0) continue;
        laterBounds++;
        EXPECT_NE(moveText(t.first), "g3g6") << "line " << t.line << " depth " << t.depth;
    }
    ASSERT_GT(mateDepth, 0) << "line 1 never found the mate";
    EXPECT_GT(laterBounds, 0) << "no later line failed low or high after the mate was found";
}

// Passing the move proves no mate: the opponent, to move after the pass, is
// mated by force here, but the cutoff stores and returns only the bound.
TEST(Search, NullMoveCutoffKeepsMateScoresOut) {
    auto b = makeBoard("7k/5K2/8/p7/8/8/8/6R1 w - - 0 1");
    ChessMoveUndo& self = b->searchNode.undo[b->searchNode.undoCount];
    self.inCheck = 0;
    b->search.stopSearch = 0;
    b->search.limits.mode = SearchMode::DEPTH;
    const u64 key = b->node.hashKey;
    const int beta = 1;
    // Deep enough that the evaluation's margin alone (reverse futility) does
    // not cut, and that the reduced search after the pass sees the mate.
    b->table.clear();
    const int score = b->search.search(12 * ONE_PLY, beta - 1, beta, true, true, 1);
    EXPECT_EQ(score, beta);
    HashHit hit;
    ASSERT_TRUE(b->table.probe(key, 1, hit));
    EXPECT_TRUE(hit.move.isEmpty()) << "the entry of the null-move cutoff";
    EXPECT_EQ(hit.bound, HASH_LOWER);
    EXPECT_EQ(hit.score, beta);
}

TEST(Search, StopThroughThePollEvent) {
    auto b = makeBoard("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
    b->search.limits.setMode(SearchMode::INFINITE);
    b->search.pollInterval = 2000;
    b->pollHandler = stopWith(1);
    b->computerPlay(b->search.limits);
    EXPECT_GE(b->pollCalls, 1);
    EXPECT_EQ(b->finishCodes, std::vector<int>{1});
    // An infinite search announces its move but does not play it.
    EXPECT_EQ(b->game.count, 0u);
    EXPECT_FALSE(b->lastMove.isEmpty());
}

TEST(Search, StoppedSearchPlaysTheBestMoveItKnows) {
    // Cut before any root move of iteration 2 is searched: the first iteration's move.
    auto b = makeBoard("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
    b->search.limits.searchDepth(10);
    b->search.pollInterval = 1;
    bool stopped = false;
    b->pollHandler = [&stopped](RecordingBoard& r) {
        if (r.thinks.size() != 1 || stopped) return 1;
        stopped = true;
        return stopWith(1)(r);
    };
    b->computerPlay(b->search.limits);
    ASSERT_EQ(b->thinks.size(), 1u);
    EXPECT_EQ(b->finishCodes, std::vector<int>{1});
    EXPECT_EQ(b->game.count, 1u);
    EXPECT_EQ(b->lastMove, b->thinks[0].first);

    // Cut inside iteration 4 once a root move has been searched to the end:
    // that move, which the cut iteration already knows to be its best so far.
    for (int cutAt : {1, 30, 100}) {
        auto c = makeBoard("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
        c->search.limits.searchDepth(10);
        c->search.pollInterval = 1;
        ChessMove rootBest;
        int polls = 0;
        c->pollHandler = [&](RecordingBoard& r) {
            if (!rootBest.isEmpty() || r.thinks.size() != 3 || r.search.pvLine[0].count == 0) return 1;
            if (++polls < cutAt) return 1;
            rootBest = r.search.pvLine[0].moves[0].move;
            return stopWith(1)(r);
        };
        c->computerPlay(c->search.limits);
        ASSERT_FALSE(rootBest.isEmpty()) << cutAt;
        EXPECT_EQ(c->lastMove, rootBest) << cutAt;
        EXPECT_EQ(c->game.count, 1u);
    }
}

TEST(Search, AbortPlaysNothing) {
    auto b = makeBoard("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP2BPPP/R2QKB1R w KQ - 0 8");
    u64 key = b->node.hashKey;
    b->search.limits.searchDepth(40);
    b->search.pollInterval = 2000;
    b->pollHandler = stopWith(3);
    b->computerPlay(b->search.limits);
    EXPECT_EQ(b->finishCodes, std::vector<int>{3});
    EXPECT_EQ(b->game.count, 0u);
    EXPECT_EQ(b->node.hashKey, key);
    EXPECT_EQ(b->node.undoCount, 0u);
}

TEST(Search, PonderSearchWaitsForTheInterface) {
    // Its depth reached, a ponder search waits for the interface instead of
    // ending: the poll is asked again until a line ends it.
    auto depthReached = [](int code) {
        return [code](RecordingBoard& r) {
            if (r.thinks.empty() || r.thinks.back().depth < 3) return 1;
            if (code == 0)
                r.search.ponderSearch = 0;  // ponderhit
            else
                r.search.stopSearch = code;
            return 1;
        };
    };
    // Stopped: code 2, the expected move comes off, the best reply is kept.
    auto p = makeBoard();
    ASSERT_EQ(p->setMoveSquareList("e2e4"), 1);
    p->search.limits.searchDepth(3);
    p->pollHandler = depthReached(2);
    p->computerPlay(p->search.limits, 1);
    EXPECT_EQ(p->finishCodes, std::vector<int>{2});
    EXPECT_EQ(p->game.count, 0u);
    EXPECT_EQ(p->node.side, u32(WHITE));
    EXPECT_EQ(p->node.undoCount, 0u);
    EXPECT_GE(p->lastMove.from(), 48u);  // a black move
    EXPECT_EQ(p->search.ponderSearch, 0);
    EXPECT_EQ(p->thinks.back().depth, 3);

    // Ponder hit after the depth was reached: the search ends as a real one and plays.
    auto h = makeBoard();
    ASSERT_EQ(h->setMoveSquareList("e2e4"), 1);
    h->search.limits.searchDepth(3);
    h->pollHandler = depthReached(0);
    h->computerPlay(h->search.limits, 1);
    EXPECT_EQ(h->finishCodes, std::vector<int>{1});
    EXPECT_EQ(h->game.count, 2u);
    EXPECT_EQ(h->lastMove, h->thinks.back().first);

    // Stopped by the interface with code 2 before any iteration ended: the
    // expected move comes off, and a one-ply search still names a reply.
    auto s = makeBoard();
    ASSERT_EQ(s->setMoveSquareList("e2e4"), 1);
    s->search.limits.searchDepth(40);
    s->search.pollInterval = 2000;
    s->pollHandler = stopWith(2);
    s->computerPlay(s->search.limits, 1);
    EXPECT_EQ(s->finishCodes, std::vector<int>{2});
    EXPECT_EQ(s->game.count, 0u);
    EXPECT_GE(s->lastMove.from(), 48u);
}

TEST(Search, BookMoveIsPlayedWithoutSearching) {
    auto b = makeBoard();
    ChessMove e4 = findMove(*b, "e2e4");
    ChessOpeningBook book;
    book.addNode(b->node.hashKey, e4, 10, 40, 30);
    b->useBook = 1;
    b->bookMaxMoves = 20;
    b->book = std::make_unique<EngineOpeningBook>(std::move(book));
    b->search.ponderMove = findMove(*b, "d2d4");  // stale value from an earlier search
    b->search.stopSearch = 2;
    b->computerPlay(b->search.limits);
    EXPECT_EQ(b->finishCodes, std::vector<int>{1});
    EXPECT_EQ(b->search.ponderMove, ChessMove());
    EXPECT_TRUE(b->thinks.empty());
    EXPECT_EQ(b->lastMove, e4);
    EXPECT_EQ(b->game.count, 1u);
}

TEST(SearchLimits, PollRules) {
    auto b = makeBoard();
    b->search.stopSearch = 1;
    b->search.pollCounter = 7;
    EXPECT_EQ(b->search.checkSearchTime(), 0);
    EXPECT_EQ(b->search.pollCounter, 7);  // nothing counted

    // Depth mode never looks at the node limit or the clock.
    b->search.stopSearch = 0;
    b->search.limits.mode = SearchMode::DEPTH;
    b->search.limits.nodes = 0;
    b->search.timeLimit = 0;
    b->search.nodes = 100;
    b->search.pollInterval = 1;
    EXPECT_EQ(b->search.checkSearchTime(), 1);
    EXPECT_EQ(b->search.stopSearch, 0);

    // The node limit is tested at every call, whatever the poll interval.
    b->search.limits.mode = SearchMode::NODES;
    b->search.pollInterval = 30000;
    b->search.pollCounter = 0;
    b->search.limits.nodes = 1000;
    b->search.nodes = 999;
    EXPECT_EQ(b->search.checkSearchTime(), 1);
    b->search.nodes = 1000;
    EXPECT_EQ(b->search.checkSearchTime(), 0);
    EXPECT_EQ(b->search.stopSearch, 1);

    // A ponder search ignores its limits.
    b->search.stopSearch = 0;
    b->search.ponderSearch = 1;
    EXPECT_EQ(b->search.checkSearchTime(), 1);
    b->search.ponderSearch = 0;

    // The clock is read only when the poll is due.
    b->search.limits.mode = SearchMode::MOVETIME;
    b->search.timeLimit = 0;
    b->search.pollCounter = 0;
    b->search.pollInterval = 3;
    EXPECT_EQ(b->search.checkSearchTime(), 1);
    EXPECT_EQ(b->search.checkSearchTime(), 1);
    EXPECT_EQ(b->search.checkSearchTime(), 0);
    EXPECT_EQ(b->search.pollCounter, 0);

    // A short budget's own interval wins over a longer pollInterval.
    b->search.stopSearch = 0;
    b->search.pollInterval = 30000;
    b->search.clockPollInterval = 2;
    EXPECT_EQ(b->search.checkSearchTime(), 1);
    EXPECT_EQ(b->search.checkSearchTime(), 0);
}

TEST(SearchLimits, ShortBudgetsPollOften) {
    struct Case {
        SearchMode mode;
        float leftMs;
        int moveTimeUs;
        i32 expected;
    } cases[] = {
        {SearchMode::CLOCK, 1000.0f, 0, 1250},           // 1 s left: 25 ms budget, twice for the first search
        {SearchMode::CLOCK, 10.0f, 0, 1000},             // never below 1000 nodes
        {SearchMode::CLOCK, 300000.0f, 0, 375000},       // long budgets: pollInterval governs
        {SearchMode::MOVETIME, 0.0f, 200000, 5000},      // 0.2 s a move
        {SearchMode::DEPTH, 1000.0f, 0, 0x7fffffff},     // no clock, no change
    };
    for (const Case& c : cases) {
        auto b = makeBoard();
        b->setFENPosition("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
        b->search.limits.setMode(c.mode);
        b->search.limits.depth = 1;
        b->search.limits.moveTime = c.moveTimeUs;
        b->search.limits.timeLeft[WHITE] = c.leftMs;
        b->search.limits.movesToGo = 0;
        b->search.limits.increment[WHITE] = 0;
        b->search.limits.capDepth = 1;
        b->computerPlay(b->search.limits);
        EXPECT_EQ(b->search.clockPollInterval, c.expected) << int(c.mode) << " " << c.leftMs;
    }
}

TEST(SearchLimits, ModesKeepTheOtherModesLimits) {
    SearchLimits l = SearchLimits::ofDepth(9);
    EXPECT_EQ(l.mode, SearchMode::DEPTH);
    EXPECT_EQ(l.depth, 9);
    l.searchNodes(-5);
    EXPECT_EQ(l.nodes, -5);
    l.searchMoveTime(123456);
    EXPECT_EQ(l.moveTime, 123456);
    l.setMode(SearchMode::CLOCK);
    EXPECT_EQ(l.mode, SearchMode::CLOCK);
    EXPECT_EQ(l.moveTime, 123456);
    EXPECT_EQ(l.depth, 9);
    l.capDepth = 3;
    l.capNodes = 4;
    l.capMoveTime = 5;
    l.mateMoves = 6;
    l.searchMoveCount = 7;
    l.clearCaps();
    EXPECT_EQ(l.capDepth, 0);
    EXPECT_EQ(l.capNodes, 0);
    EXPECT_EQ(l.capMoveTime, NO_MOVE_TIME_CAP);
    EXPECT_EQ(l.mateMoves, 0);
    EXPECT_EQ(l.searchMoveCount, 0u);
    EXPECT_EQ(l.mode, SearchMode::CLOCK);
}
