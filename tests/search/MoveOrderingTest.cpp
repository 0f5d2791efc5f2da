#include <algorithm>
#include <cstring>
#include <fstream>

#include "search/SearchHelpers.h"
#include "tests/search/SearchTestSupport.h"

namespace {

// Pairs a copy of the entry with the stage returned for it, because pickAll reuses one entry
// variable for every call.
struct Picked {
    ChessMoveSort entry;
    int stage;
};

// Restarts the picker at the given ply and collects moves until it returns stage 0. Killers are
// looked up by ply, so a test that plants them in killerMoves[3] relies on the default of 3.
std::vector<Picked> pickAll(ChessBoard& b, ChessMove hashMove, int ply = 3) {
    ChessMoveOrder& order = b.search.moveOrder[ply];
    const ChessBoardNode& n = b.node;
    // The starting stage must match the position: 9 enters the evasion sequence when the king of
    // the side to move is attacked, 1 the normal one.
    order.stage = n.isAttacked(n.kingSquare[n.side], int(n.xside)) ? 9 : 1;
    order.hashMove = hashMove;
    std::vector<Picked> out;
    ChessMoveSort e;
    while (int stage = b.search.getNextMove(order, e, ply)) {
        out.push_back({e, stage});
        // Ends a picker that never returns 0 after 601 moves, so the comparison fails instead of
        // the test hanging.
        if (out.size() > 600) break;
    }
    return out;
}

// Builds the reference list with the same check test as pickAll. Sorting the raw move words makes
// the comparison independent of order, while a duplicated or dropped move still shows.
std::vector<u32> generatedMoves(ChessBoard& b) {
    ChessMoveSort list[256];
    ChessBoardNode& n = b.node;
    unsigned count;
    if (n.isAttacked(n.kingSquare[n.side], int(n.xside))) {
        count = n.generateKingEvasion(list);
    } else {
        count = n.generateMovesC(list);
        // The second generator writes behind the moves of the first and returns only its own
        // count, hence the addition.
        count += n.generateMovesNC(list + count);
    }
    std::vector<u32> v;
    for (unsigned i = 0; i < count; i++) v.push_back(list[i].move.moveInt);
    std::sort(v.begin(), v.end());
    return v;
}

// Takes the text before the first semicolon of each line and skips lines without one. The limit of
// 120 covers both files together, and a file that cannot be opened adds nothing, which is why the
// caller asserts a minimum number.
std::vector<std::string> perftFens() {
    std::vector<std::string> fens;
    for (const char* file : {"/perft.epd", "/perft-random.epd"}) {
        std::ifstream in(std::string(VARDEK_TEST_DATA) + file);
        std::string line;
        while (std::getline(in, line) && fens.size() < 120) {
            auto semi = line.find(';');
            if (semi != std::string::npos) fens.push_back(line.substr(0, semi));
        }
    }
    return fens;
}

// The moves of the quiet stage, in the order the picker hands them out.
std::vector<Picked> quietsPicked(ChessBoard& b) {
    std::vector<Picked> quiets;
    for (const Picked& p : pickAll(b, ChessMove()))
        if (p.stage == STAGE_QUIETS) quiets.push_back(p);
    return quiets;
}

int indexOf(const std::vector<Picked>& picked, ChessMove m) {
    for (size_t i = 0; i < picked.size(); i++)
        if (picked[i].entry.move == m) return int(i);
    return -1;
}

}  // namespace

// Over many positions, with and without a hash move and with killers from
// elsewhere, the picker hands out every generated move exactly once.
TEST(MovePicker, EveryMoveExactlyOnce) {
    auto fens = perftFens();
    ASSERT_GT(fens.size(), 20u);
    auto b = makeBoard();
    ChessMove foreignKiller = ChessMove::make(1, 18, KNIGHT);  // Nb1-c3 from the start position
    for (const auto& fen : fens) {
        ASSERT_EQ(b->setFENPosition(fen.c_str()), 1) << fen;
        b->searchNode = b->node;
        std::vector<u32> expected = generatedMoves(*b);
        // Variant 0 has neither hash move nor killers, variant 1 a hash move from the middle of
        // the sorted list, and variant 2 two killers. With no generated moves, variant 1 keeps an
        // empty hash move.
        for (int variant = 0; variant < 3; variant++) {
            ChessMove hash;
            if (variant == 1 && !expected.empty()) hash = ChessMove(expected[expected.size() / 2]);
            b->search.killerMoves[3][0] = variant == 2 ? foreignKiller : ChessMove();
            b->search.killerMoves[3][1] = ChessMove();
            // Without a break, the last quiet move of the list ends up as the killer. It is also
            // generated as an ordinary quiet, so it would appear twice if the picker did not skip
            // it later.
            if (variant == 2)
                for (u32 m : expected)
                    if (ChessMove(m).capture() == 0 && ChessMove(m).promotion() == 0) b->search.killerMoves[3][1] = ChessMove(m);
            auto picked = pickAll(*b, hash);
            std::vector<u32> got;
            for (auto& p : picked) got.push_back(p.entry.move.moveInt);
            std::sort(got.begin(), got.end());
            // The foreign killer is handed out only when it is playable, and
            // then it is a generated move anyway.
            EXPECT_EQ(got, expected) << fen << " variant " << variant;
            if (!hash.isEmpty()) {
                ASSERT_FALSE(picked.empty());
                EXPECT_EQ(picked[0].entry.move, hash) << fen;
                EXPECT_EQ(picked[0].entry.score, 100000);
            }
        }
    }
    b->search.clearKillerMoves();
}

TEST(MovePicker, HashCaptureFirstAndNotAgain) {
    auto b = makeBoard("4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1");
    ChessMove hash = findMove(*b, "d1d5");
    auto picked = pickAll(*b, hash);
    ASSERT_FALSE(picked.empty());
    EXPECT_EQ(picked[0].entry.move, hash);
    EXPECT_EQ(picked[0].entry.score, 100000);
    // The capture generator produces d1d5 as well, so a count of 2 would mean the capture stage
    // did not filter out the hash move.
    EXPECT_EQ(std::count_if(picked.begin(), picked.end(), [&](const Picked& p) { return p.entry.move == hash; }), 1);
}

TEST(MovePicker, StagesAndScores) {
    // The queen can take a knight on d2 and a pawn on d5 defended by e6; the
    // rook can take an undefended pawn on a7.
    auto b = makeBoard("4k3/p7/4p3/3p4/8/3Q4/3n4/R3K3 w - - 0 1");
    ChessMove hash = findMove(*b, "d3d2");  // queen takes knight
    ChessMove goodCapture = findMove(*b, "a1a7");
    // Taking on d5 gives the queen for a pawn, since e6 recaptures.
    ChessMove badCapture = findMove(*b, "d3d5");
    ChessMove killer = findMove(*b, "a1b1");
    b->search.killerMoves[3][0] = killer;
    b->search.killerMoves[3][1] = ChessMove::make(12, 28, PAWN);  // e2-e4: no pawn there
    auto picked = pickAll(*b, hash);

    ASSERT_GE(picked.size(), 5u);
    EXPECT_EQ(picked[0].entry.move, hash);
    EXPECT_EQ(picked[0].stage, 1);
    EXPECT_EQ(picked[0].entry.score, 100000);

    int good = indexOf(picked, goodCapture);
    int bad = indexOf(picked, badCapture);
    int kill = indexOf(picked, killer);
    ASSERT_GE(good, 0);
    ASSERT_GE(bad, 0);
    ASSERT_GE(kill, 0);
    EXPECT_EQ(picked[good].stage, 3);
    EXPECT_EQ(picked[kill].stage, 4);
    EXPECT_EQ(picked[kill].entry.score, 45010);
    EXPECT_LT(good, kill);
    // The losing capture comes after every quiet move.
    EXPECT_EQ(bad, int(picked.size()) - 1);
    EXPECT_EQ(picked[bad].stage, 8);
    // This holds because only one killer is playable and only one capture loses material, leaving
    // nothing but quiets between them.
    for (int i = kill + 1; i < bad; i++) EXPECT_EQ(picked[i].stage, 7);
    // The invalid second killer never appears.
    EXPECT_EQ(indexOf(picked, b->search.killerMoves[3][1]), -1);
    b->search.clearKillerMoves();

    // The same queen capture against an undefended pawn is a stage-3 move.
    auto b2 = makeBoard("4k3/p7/8/3p4/8/3Q4/3n4/R3K3 w - - 0 1");
    // With the e6 pawn gone nothing recaptures on d5, so the same move changes from stage 8 to
    // stage 3.
    auto picked2 = pickAll(*b2, ChessMove());
    int freePawn = indexOf(picked2, findMove(*b2, "d3d5"));
    ASSERT_GE(freePawn, 0);
    EXPECT_EQ(picked2[freePawn].stage, 3);
}

TEST(MovePicker, EvasionsOnceWithHashFirst) {
    // White king in check from a rook: steps, blocks and a capture.
    auto b = makeBoard("4k3/8/8/8/4r3/8/2N5/4K2R w - - 0 1");
    std::vector<u32> expected = generatedMoves(*b);
    ASSERT_GT(expected.size(), 2u);
    // Any evasion would do here; the last of the sorted list is the one with the largest move
    // word.
    ChessMove hash = ChessMove(expected.back());
    auto picked = pickAll(*b, hash);
    EXPECT_EQ(picked[0].entry.move, hash);
    EXPECT_EQ(picked[0].stage, 9);
    std::vector<u32> got;
    for (auto& p : picked) got.push_back(p.entry.move.moveInt);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    for (size_t i = 1; i < picked.size(); i++) EXPECT_GE(picked[i].stage, 10);
}

TEST(MovePicker, QuietStatsRewardTheCutoffAndPunishTheMovesBeforeIt) {
    auto b = makeBoard();
    ChessMove a = findMove(*b, "g1f3");
    ChessMove c = findMove(*b, "b1c3");
    ChessMove d = findMove(*b, "d2d3");
    // History is indexed by side and by bits 6 to 14 of the move word: 0x1c4 gives index 7. Moves
    // that differ only in the low six bits share a counter.
    auto h = [&](ChessMove m) { return b->search.historyScore[WHITE][(m.moveInt >> 6) & 511]; };
    b->search.clearKillerMoves();
    // Starting from zero makes the first bonus and penalty equal in size, which the exact
    // negations below depend on.
    std::memset(b->search.historyScore, 0, sizeof b->search.historyScore);
    const ChessMove tried[] = {c, d};
    b->search.updateQuietStats(a, tried, 2, 12, 5);
    EXPECT_EQ(b->search.killerMoves[5][0], a);
    EXPECT_GT(h(a), 0);
    EXPECT_EQ(h(c), -h(a));
    EXPECT_EQ(h(d), -h(a));
    // Gravity: repeated bonuses approach the bound without passing it.
    for (int i = 0; i < 200; i++) b->search.updateQuietStats(a, tried, 0, 40, 5);
    EXPECT_GT(h(a), 14000);
    EXPECT_LE(h(a), 16384);
    EXPECT_EQ(b->search.killerMoves[5][1], ChessMove()) << "the same move does not push the other slot";
    b->search.updateQuietStats(c, tried, 0, 4, 5);
    EXPECT_EQ(b->search.killerMoves[5][0], c);
    EXPECT_EQ(b->search.killerMoves[5][1], a);

    // Between searches the history halves; killers go, history stays.
    const int before = h(a);
    b->search.clearKillerMoves();
    // Clearing the killers must leave history alone: had it wiped the counters, the value below
    // would be 0 and not half of the earlier one.
    b->search.ageHistory();
    EXPECT_EQ(b->search.killerMoves[5][0], ChessMove());
    EXPECT_EQ(h(a), before / 2);
}

TEST(MovePicker, QuietsComeBestFirstWithTheCounterMoveAhead) {
    // After 1. e4, black's reply to it is looked up as a counter move.
    auto b = makeBoard();
    b->node.makeMove(findMove(*b, "e2e4"));
    b->searchNode = b->node;
    ChessMove counter = findMove(*b, "c7c5");
    ChessMove liked = findMove(*b, "g8f6");
    ChessMove disliked = findMove(*b, "a7a6");
    std::memset(b->search.historyScore, 0, sizeof b->search.historyScore);
    b->search.historyScore[BLACK][(liked.moveInt >> 6) & 511] = 5000;
    b->search.historyScore[BLACK][(disliked.moveInt >> 6) & 511] = -5000;
    const ChessMove e4 = b->search.previousMove();
    b->search.counterMoves[WHITE][(e4.moveInt >> 6) & 511] = counter;
    const std::vector<Picked> quiets = quietsPicked(*b);
    ASSERT_EQ(quiets.size(), 20u);
    EXPECT_EQ(quiets[0].entry.move, counter);
    EXPECT_EQ(quiets[1].entry.move, liked);
    EXPECT_EQ(quiets.back().entry.move, disliked);
    for (size_t i = 1; i < quiets.size(); i++) EXPECT_GE(quiets[i - 1].entry.score, quiets[i].entry.score);
}

TEST(MovePicker, SortAndSwapBest) {
    ChessMoveSort list[5];
    int scores[5] = {3, 9, 1, 9, 5};
    for (int i = 0; i < 5; i++) {
        // Numbering the moves from 1 shows where each entry started and avoids the empty move 0.
        list[i].move = ChessMove(u32(i + 1));
        list[i].score = scores[i];
    }
    // Two entries score 9, at index 1 and index 3. The earlier one wins the tie, so move 2 comes
    // to the front.
    EXPECT_EQ(Search::swapBestMove(list, 5), 1u);
    EXPECT_EQ(list[0].move.moveInt, 2u);
    Search::sortMoves(list, 5);
    for (int i = 1; i < 5; i++) EXPECT_GE(list[i - 1].score, list[i].score);
}

namespace {

// Plays `moves` (coordinates, "0000" a pass) on the board and its search's copy.
void playLine(RecordingBoard& b, std::initializer_list<const char*> moves) {
    for (const char* m : moves) {
        if (std::strcmp(m, "0000") == 0)
            b.node.makeNullMove();
        else
            b.node.makeMove(findMove(b, m));
    }
    b.searchNode = b.node;
}

}  // namespace

TEST(MovePicker, ContinuationHistoryLearnsRepliesToTheLastTwoMoves) {
    // Each case: the line played, the cutoff move and the moves tried before
    // it, and the earlier moves whose rows must learn it (one and two plies back).
    struct Case {
        std::initializer_list<const char*> line;
        const char* best;
        const char* tried;
        int mover;
        const char* oneBack;   // null: a pass, nothing learnt one ply back
        const char* twoBack;   // null: none
    };
    const Case cases[] = {
        {{"e2e4"}, "g8f6", "a7a6", BLACK, "e2e4", nullptr},
        {{"e2e4", "c7c5"}, "g1f3", "a2a3", WHITE, "c7c5", "e2e4"},
        {{"e2e4", "0000"}, "d2d4", "a2a3", WHITE, nullptr, "e2e4"},
    };
    for (const Case& c : cases) {
        auto b = makeBoard();
        playLine(*b, c.line);
        b->search.continuation.clear();
        const ChessMove best = findMove(*b, c.best), tried = findMove(*b, c.tried);
        const ChessMove list[] = {tried, best};
        b->search.updateQuietStats(best, list, 2, 8 * ONE_PLY, 4);
        auto rowEntry = [&](int back, ChessMove m) {
            if (b->node.undoCount < unsigned(back)) return 0;
            const ChessMove earlier = b->node.undo[b->node.undoCount - back].move;
            i16* row = b->search.continuation.row(back, c.mover, earlier);
            return row ? int(row[historyIndex(m)]) : 0;
        };
        for (int back : {1, 2}) {
            const bool learns = (back == 1 ? c.oneBack : c.twoBack) != nullptr;
            EXPECT_EQ(rowEntry(back, best) > 0, learns) << c.best << " back " << back;
            EXPECT_EQ(rowEntry(back, tried) < 0, learns) << c.tried << " back " << back;
            if (learns) {
                EXPECT_EQ(rowEntry(back, best), -rowEntry(back, tried));
            }
        }
        // Another earlier move's row learnt nothing.
        i16* other = b->search.continuation.row(1, c.mover, ChessMove::make(0, 30, KNIGHT));
        EXPECT_EQ(other[historyIndex(best)], 0);
        // Unlike the plain history, the rows keep their values from one search to the next.
        if (c.oneBack) {
            const int before = rowEntry(1, best);
            b->search.ageHistory();
            EXPECT_EQ(rowEntry(1, best), before);
        }
    }
}

TEST(MovePicker, AContinuationOutranksThePlainHistory) {
    // After 1. e4, a7a6 is liked as a reply to e4 alone; g8f6 is liked a
    // little more everywhere, less than the continuation and history of a6 together.
    auto b = makeBoard();
    playLine(*b, {"e2e4"});
    std::memset(b->search.historyScore, 0, sizeof b->search.historyScore);
    b->search.continuation.clear();
    const ChessMove a6 = findMove(*b, "a7a6"), f6 = findMove(*b, "g8f6");
    b->search.historyScore[BLACK][historyIndex(f6)] = 6000;
    b->search.historyScore[BLACK][historyIndex(a6)] = 1000;
    b->search.continuation.row(1, BLACK, b->node.undo[0].move)[historyIndex(a6)] = 9000;
    const std::vector<Picked> quiets = quietsPicked(*b);
    ASSERT_EQ(quiets.size(), 20u);
    EXPECT_EQ(quiets[0].entry.move, a6);
    EXPECT_EQ(quiets[1].entry.move, f6);
    EXPECT_EQ(quietHistory(b->search.quietRows(), a6), 10000);
}
