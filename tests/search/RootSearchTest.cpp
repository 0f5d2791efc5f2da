#include "tests/search/SearchTestSupport.h"

namespace {

// Each text is resolved in the position reached by the moves before it: e7e5 can be found only
// once e2e4 has been made. That is why the moves are really played on the node.
void lineOf(ChessBoard& b, PLine& line, const std::vector<const char*>& moves) {
    line.clear();
    std::vector<ChessMove> made;
    for (const char* text : moves) {
        ChessMove m = findMove(b, text);
        line.moves[line.count].move = m;
        line.moves[line.count].score = 0;
        line.count++;
        b.node.makeMove(m);
        made.push_back(m);
    }
    // Moves have to be taken back last one first, as each undo restores the position just before
    // that move.
    for (auto it = made.rbegin(); it != made.rend(); ++it) b.node.unMakeMove(*it);
}

}  // namespace

TEST(RootSearch, OrderingPutsThePreviousBestFirstAndKeepsTheExcluded) {
    auto b = makeBoard("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    ChessMove blunder = findMove(*b, "c4f7");  // loses the bishop
    ChessMove castle = findMove(*b, "e1g1");
    lineOf(*b, b->search.lastPV, {"c4f7"});
    b->search.multiPV = 2;
    b->search.excludedCount = 1;
    b->search.excludedMoves[0] = castle;
    b->search.limits.mode = SearchMode::DEPTH;
    b->search.stopSearch = 0;

    ChessMoveSort* list = b->search.moveOrder[0].moves;
    unsigned count = b->node.generateMovesC(list);
    count += b->node.generateMovesNC(list + count);
    int legal = b->search.orderRootMoves(list, count, 0);
    // Every move is legal here; the excluded one keeps its place for the
    // lines that may search it.
    EXPECT_EQ(legal, int(count));
    EXPECT_EQ(list[0].move, blunder);
    EXPECT_EQ(list[0].score, 100000);
    EXPECT_GT(list[count - 1].score, -MATE_BOUND);
    for (unsigned i = 1; i < count; i++) EXPECT_GE(list[i - 1].score, list[i].score);

    // The root search skips the excluded move and numbers the others from 1.
    b->search.sendSearchInfo = 1;
    b->search.lastPV.clear();
    b->search.searchRoot(-INFINITE_SCORE, INFINITE_SCORE, 8);
    ASSERT_EQ(b->rootMoveEvents.size(), count - 1);
    for (size_t i = 0; i < b->rootMoveEvents.size(); i++) {
        EXPECT_EQ(b->rootMoveEvents[i].second, int(i) + 1);
        EXPECT_NE(b->rootMoveEvents[i].first, castle);
    }
    EXPECT_NE(b->search.pvLine[0].moves[0].move, castle);
}

TEST(RootSearch, KeptOrderBestFirstThenByNodes) {
    auto b = makeBoard("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    Search& s = b->search;
    s.limits.mode = SearchMode::DEPTH;
    s.stopSearch = 0;
    s.sendSearchInfo = 1;
    s.rootOrderKept = false;
    s.searchRoot(-INFINITE_SCORE, INFINITE_SCORE, 6 * ONE_PLY);
    ASSERT_TRUE(s.rootOrderKept);
    const unsigned count = s.moveOrder[0].count;
    ASSERT_GT(count, 20u);
    EXPECT_EQ(s.moveOrder[0].moves[0].move, s.pvLine[0].moves[0].move);
    for (unsigned i = 2; i < count; i++) EXPECT_GE(s.rootMoveNodes[i - 1], s.rootMoveNodes[i]) << i;
    EXPECT_GT(s.rootMoveNodes[1], s.rootMoveNodes[count - 1]);

    // The next root search takes the moves in that order, without building it again.
    std::vector<ChessMove> order;
    for (unsigned i = 0; i < count; i++) order.push_back(s.moveOrder[0].moves[i].move);
    b->rootMoveEvents.clear();
    s.searchRoot(-INFINITE_SCORE, INFINITE_SCORE, 7 * ONE_PLY);
    ASSERT_EQ(b->rootMoveEvents.size(), count);
    for (unsigned i = 0; i < count; i++) EXPECT_EQ(b->rootMoveEvents[i].first, order[i]) << i;

    // A later line's search, without the best move, leaves the order as it is.
    for (unsigned i = 0; i < count; i++) order[i] = s.moveOrder[0].moves[i].move;
    s.excludedCount = 1;
    s.excludedMoves[0] = order[0];
    s.searchRoot(-INFINITE_SCORE, INFINITE_SCORE, 6 * ONE_PLY);
    for (unsigned i = 0; i < count; i++) EXPECT_EQ(s.moveOrder[0].moves[i].move, order[i]) << i;
}

TEST(RootSearch, ForcedMoveAndFailHigh) {
    auto forced = makeBoard("7k/8/8/8/8/8/2r5/K7 w - - 0 1");
    forced->search.limits.mode = SearchMode::DEPTH;
    forced->search.stopSearch = 0;
    // The rook on c2 covers a2 and b2, which leaves b1 as the king's only move.
    forced->search.searchRoot(-INFINITE_SCORE, INFINITE_SCORE, 12);
    EXPECT_EQ(forced->search.forcedMove, 1);
    EXPECT_EQ(moveText(forced->search.pvLine[0].moves[0].move), "a1b1");

    // White wins a queen: with beta far below, the first move already fails high.
    auto b = makeBoard("4k3/8/8/8/8/8/q7/R3K3 w - - 0 1");
    b->search.limits.mode = SearchMode::DEPTH;
    b->search.stopSearch = 0;
    int score = b->search.searchRoot(-INFINITE_SCORE, -2000, 8);
    EXPECT_GE(score, -2000);
    EXPECT_EQ(b->search.pvLine[0].count >= 1, true);
    // The cutoff comes on the first move, so the head of the root list is also the start of the
    // line.
    EXPECT_EQ(b->search.pvLine[0].moves[0].move, b->search.moveOrder[0].moves[0].move);
    HashHit hit;
    ASSERT_TRUE(b->table.probe(b->node.hashKey, 0, hit));
    // A fail high proves only that the score is at least the returned value, so the entry is a
    // lower bound.
    EXPECT_EQ(hit.bound, int(HASH_LOWER));
}

TEST(RootSearch, InstallLastPV) {
    auto b = makeBoard();
    lineOf(*b, b->search.lastPV, {"e2e4", "e7e5", "g1f3"});
    ChessMove e4 = findMove(*b, "e2e4");
    // The keys along the line are collected up front, so the entries can be probed later without
    // replaying moves.
    u64 start = b->node.hashKey;
    b->node.makeMove(e4);
    u64 afterE4 = b->node.hashKey;
    ChessMove e5 = findMove(*b, "e7e5");
    b->node.makeMove(e5);
    u64 afterE5 = b->node.hashKey;
    b->node.unMakeMove(e5);
    b->node.unMakeMove(e4);

    b->table.clear();
    // An entry with the line's move is kept as it is; a missing one comes
    // back as the move alone, bounding nothing.
    b->table.store(afterE4, e5, 42, 20, HASH_EXACT, 1);
    // Depth 2 covers the start position and the one after e2e4, but not the third move of the
    // line.
    b->search.installLastPV(2);
    EXPECT_EQ(b->node.hashKey, start);
    EXPECT_EQ(b->node.undoCount, 0u);
    HashHit hit;
    ASSERT_TRUE(b->table.probe(start, 0, hit));
    EXPECT_EQ(hit.move, e4);
    EXPECT_EQ(hit.depth, 0);
    EXPECT_EQ(hit.bound, int(HASH_NONE));
    ASSERT_TRUE(b->table.probe(afterE4, 1, hit));
    EXPECT_EQ(hit.move, e5);
    EXPECT_EQ(hit.depth, 20);
    // Read at the ply it was stored at, and far from the mate range, the score comes back
    // unchanged.
    EXPECT_EQ(hit.score, 42);
    EXPECT_FALSE(b->table.probe(afterE5, 0, hit));  // beyond the depth

    // An entry with another move keeps its bound and takes the line's move.
    b->table.store(start, findMove(*b, "d2d4"), 50, 20, HASH_LOWER, 0);
    b->search.installLastPV(3);
    ASSERT_TRUE(b->table.probe(start, 0, hit));
    EXPECT_EQ(hit.move, e4);
    EXPECT_EQ(hit.depth, 20);
    EXPECT_EQ(hit.bound, int(HASH_LOWER));
    EXPECT_EQ(hit.score, 50);
    ASSERT_TRUE(b->table.probe(afterE5, 0, hit));
    EXPECT_EQ(hit.move, b->search.lastPV.moves[2].move);

    // A line that stops being playable is written up to that point.
    b->table.clear();
    // It is black's turn after e2e4 and f1 holds a white bishop, so the walk has to stop after
    // writing the first entry.
    b->search.lastPV.moves[1].move = ChessMove::make(5, 13, KNIGHT);  // no black knight on f1
    b->search.installLastPV(3);
    ASSERT_TRUE(b->table.probe(start, 0, hit));
    EXPECT_EQ(hit.move, e4);
    EXPECT_FALSE(b->table.probe(afterE4, 0, hit));
    // Stopping early must still take back the e2e4 already played.
    EXPECT_EQ(b->node.undoCount, 0u);
}
