/*
 * Checks the perft move counters against known leaf counts of fixed positions, and at the end
 * against a second way of counting. A test sets a position on the engine of the EngineTest
 * fixture, hands that engine to a PerftRun or to one of the printing functions, and then reads the
 * run's tables or the captured standard output. Where a printed table is compared exactly, the
 * comparison ends before the time line, whose figures vary. Suite texts are first written to the
 * temporary directory, then judged by what the suite run prints and returns.
 */
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/EngineFixture.h"
#include "tools/Perft.h"

namespace {

// The order of the fields matters: runPerftd and the expected values below fill them by position,
// so a field moved here would shift the numbers without a compile error.
struct Detail {
    u64 nodes, captures, enPassants, checks, mates, promotions, castles;
};

// The run lives only for this call, so its totals are copied out. They describe the moves of the
// last ply alone: a capture on an earlier ply is not in captures.
Detail runPerftd(ChessBoard& b, int depth) {
    PerftRun run(b);
    run.perftd(depth);
    const PerftResult& r = run.leaves;
    return {r.nodes, r.captures, r.enPassants, r.checks, r.mates, r.promotions, r.castles};
}

// Binary mode keeps CR, LF and odd bytes exactly as a case spells them. The temporary stream has
// closed the file by the time the path is returned, so the suite reader finds it complete.
std::string writeSuite(const std::string& name, const std::string& text) {
    std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A middlegame position with much going on at once: its 48 moves at depth 1 already include 8
// captures and both castlings.
const char* KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

}  // namespace

TEST_F(EngineTest, PerftCountsByDepth) {
    struct Case {
        const char* fen;
        // The index is the depth less one: counts[2] is the count at depth 3.
        u64 counts[4];
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {20, 400, 8902, 197281}},
        {KIWIPETE, {48, 2039, 97862, 4085603}},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812, 43238}},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {6, 264, 9467, 422333}},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", {0, 0, 0, 0}},
    };
    // The last case is a stalemate: the queen on f7 covers g8, g7 and h7 but does not attack h8,
    // so there is nothing to count at any depth.
    for (const Case& c : cases) {
        setFen(c.fen);
        // A copy taken before the counting. Comparing it with the node afterwards shows that every
        // move made on the way was taken back completely.
        ChessBoardNode* before = new ChessBoardNode(engine->node);
        PerftRun run(*engine);
        run.countPerft(4);
        // byDepth is indexed by the plies still to go, not by the depth printed: after
        // countPerft(4), depth 1 stands in byDepth[4] and depth 4 in byDepth[1].
        for (int d = 1; d <= 4; d++) EXPECT_EQ(run.byDepth[4 - d + 1].nodes, c.counts[d - 1]) << c.fen << " depth " << d;
        // The second counting method walks the tree from the same node, ahead of the comparison
        // below, so its taking back of moves is checked as well.
        EXPECT_EQ(run.searchAllMoves(&engine->node, 3), c.counts[2]) << c.fen;
        expectSameNode(engine->node, *before, c.fen);
        delete before;
    }
}

TEST_F(EngineTest, PerftdCountsTheKindsOfTheLastPly) {
    struct Case {
        const char* fen;
        int depth;
        // Read in the order of Detail: {2039, 351, 1, 3, 0, 0, 91} means 2039 leaves, 351
        // captures, one en passant, three checks, no mates, no promotions and 91 castles.
        Detail expected;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3, {8902, 34, 0, 12, 0, 0, 0}},
        {KIWIPETE, 1, {48, 8, 0, 0, 0, 0, 2}},
        {KIWIPETE, 2, {2039, 351, 1, 3, 0, 0, 91}},
        {KIWIPETE, 3, {97862, 17102, 45, 993, 1, 0, 3162}},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 3, {2812, 209, 2, 267, 0, 0, 0}},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, {9467, 1021, 4, 38, 22, 120, 0}},
    };
    // Each kind has its own expectation, so a failure names the counter that is off while the
    // others are still reported.
    for (const Case& c : cases) {
        setFen(c.fen);
        Detail d = runPerftd(*engine, c.depth);
        EXPECT_EQ(d.nodes, c.expected.nodes) << c.fen;
        EXPECT_EQ(d.captures, c.expected.captures) << c.fen;
        EXPECT_EQ(d.enPassants, c.expected.enPassants) << c.fen;
        EXPECT_EQ(d.checks, c.expected.checks) << c.fen;
        EXPECT_EQ(d.mates, c.expected.mates) << c.fen;
        EXPECT_EQ(d.promotions, c.expected.promotions) << c.fen;
        EXPECT_EQ(d.castles, c.expected.castles) << c.fen;
    }
}

TEST_F(EngineTest, PerftTablesArePrintedExactly) {
    testing::internal::CaptureStdout();
    doPerft(*engine, 3);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.substr(0, out.find("Time")),
              "depth           nodes \n\n"
              "  1.               20\n"
              "  2.              400\n"
              "  3.             8902\n"
              "\n");
    // Zero hours and zero minutes are demanded here, so the depth 3 count has to finish within a
    // minute.
    EXPECT_NE(out.find("\nTime = 00:00:"), std::string::npos);
    EXPECT_NE(out.find(", speed = "), std::string::npos);

    testing::internal::CaptureStdout();
    doPerftd(*engine, 2);
    out = testing::internal::GetCapturedStdout();
    // Two plies from the start position allow no capture, check or castling, so only the node
    // column is filled.
    EXPECT_EQ(out.substr(0, out.find("Time")),
              "depth          nodes         captures              e.p            check             mate        "
              "promotion           castle \n\n"
              " 1.               20                0                0                0                0"
              "                0                0\n"
              " 2.              400                0                0                0                0"
              "                0                0\n\n");

    // Depth 0: heading, no rows, speed 0.
    testing::internal::CaptureStdout();
    doPerft(*engine, 0);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.substr(0, 24), "depth           nodes \n\n");
    EXPECT_NE(out.find("speed =      0\n"), std::string::npos);
}

TEST_F(EngineTest, DivideListsRootMovesInGenerationOrder) {
    // No setFen comes first: the fixture's own position is the start position, with its 20 moves.
    PerftRun run(*engine);
    testing::internal::CaptureStdout();
    run.doDivide(2);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.divideCount, 20);
    // A row is 30 characters long, so 60 cover the first two. They pin the order in which the
    // moves are generated, a3 before c3.
    EXPECT_EQ(out.substr(0, 60),
              "    Nb1-a3 :               20\n"
              "    Nb1-c3 :               20\n");
    EXPECT_NE(out.find("\n     total :              400\n"), std::string::npos);

    setFen(KIWIPETE);
    run.divide(&engine->node, 1);
    EXPECT_EQ(run.divideCount, 48);
    // At depth 1 the root move is itself the leaf, so each row counts one.
    for (int i = 0; i < run.divideCount; i++) EXPECT_EQ(run.divideRows[i].count, 1u);
    // A depth below 1 still lists the root moves, and the rows start afresh with each call: 48
    // again, not 96.
    run.divide(&engine->node, -3);
    EXPECT_EQ(run.divideCount, 48);

    setFen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    testing::internal::CaptureStdout();
    run.doDivide(3);
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.divideCount, 0);
    // Without a root move the total follows the opening line end directly, and the time comes
    // after it.
    EXPECT_EQ(out.substr(0, 37), "\n     total :                0\n\nTime ");
}

// Runs share nothing: one run's counts, rows and profiler stay as it left
// them while another counts a different position.
TEST_F(EngineTest, EachPerftRunKeepsItsOwnCountsAndProfiler) {
    PerftRun start(*engine);
    EXPECT_NE(start.profiler.timers, nullptr);
    EXPECT_EQ(start.profiler.count, 0);
    // The timer has to be started by hand: countPerft only stops it, and stopping a name that was
    // never started adds no entry.
    ASSERT_EQ(start.profiler.startTimer("perft"), 1);
    start.countPerft(3);  // ends the "perft" interval of its own profiler
    ASSERT_EQ(start.profiler.count, 1);
    EXPECT_EQ(start.profiler.timers[0].count, 1u);
    EXPECT_EQ(start.profiler.timers[0].running, 0);

    setFen(KIWIPETE);
    PerftRun kiwipete(*engine);
    EXPECT_EQ(kiwipete.profiler.count, 0);
    kiwipete.countPerft(2);
    kiwipete.divide(&engine->node, 1);
    kiwipete.perftd(1);
    EXPECT_EQ(kiwipete.profiler.count, 0);  // nobody started its timer: nothing to end
    // Still the depth 2 count from countPerft; the divide and perftd(1) calls after it leave
    // byDepth alone.
    EXPECT_EQ(kiwipete.byDepth[1].nodes, 2039u);
    EXPECT_EQ(kiwipete.divideCount, 48);
    // This figure belongs to perftd(1); at depth 2 the position has 91 castles.
    EXPECT_EQ(kiwipete.leaves.castles, 2u);

    EXPECT_EQ(start.byDepth[1].nodes, 8902u);
    EXPECT_EQ(start.byDepth[3].nodes, 20u);
    EXPECT_EQ(start.divideCount, 0);
    // countPerft fills leaves too: perftd was never called on this run.
    EXPECT_EQ(start.leaves.nodes, 8902u);
    EXPECT_EQ(start.leaves.castles, 0u);
    EXPECT_EQ(start.profiler.timers[0].count, 1u);
}

TEST_F(EngineTest, PerftDepthBeyondTheLimitIsClamped) {
    // The stalemate keeps this cheap: with no legal move, a depth of 127 costs no more nodes than
    // a depth of 1.
    setFen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    testing::internal::CaptureStdout();
    doPerft(*engine, 1000);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("127.                0\n"), std::string::npos);
    EXPECT_EQ(out.find("128."), std::string::npos);
    // No move may be left waiting to be taken back.
    EXPECT_EQ(engine->node.undoCount, 0u);
}

TEST_F(EngineTest, PerftSuiteMatchesEntriesByPosition) {
    const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    struct Case {
        const char* name;
        std::string text;
        unsigned depth;
        const char* expected;
    } cases[] = {
        {"all-pass.epd", start + " ;D1 20 ;D2 400 ;D3 8902 ;D4 197281\n", 3, "score = 1 / 1\n"},
        // D3 written first is compared with depth 1.
        {"by-position.epd", start + " ;D3 8902\n", 3,
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ;D3 8902 \nWrong : D1 20\nscore = 0 / 1\n"},
        // Entries beyond the depth are not compared; a wrong D3 goes unseen.
        {"shallow.epd", start + " ;D1 20 ;D2 400 ;D3 1\n", 2, "score = 1 / 1\n"},
        // No entries passes; a bare line end is no test, but ";" and its line
        // end make one (on the previous position); CRLF line ends.
        {"odd-lines.epd", start + "\r\n\n;\n" + start + " ;D1 20;D2 400\r\n", 2, "score = 3 / 3\n"},
        // A refused FEN keeps the previous position's counts.
        {"bad-fen.epd", start + " ;D1 20\nxyz ;D1 20\n", 1, "score = 2 / 2\n"},
        // Lower-case letter and a count too many both fail.
        {"wrong.epd", start + " ;d1 20 ;D2 401\n", 2,
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ;d1 20 ;D2 401 \n"
         "Wrong : D1 20\n"
         "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 ;d1 20 ;D2 401 \n"
         "Wrong : D2 400\nscore = 0 / 1\n"},
        // Depth 0 compares nothing.
        {"depth0.epd", start + " ;D1 999\n", 0, "score = 1 / 1\n"},
    };
    // The nth entry of a line is held against "Dn" and the count at depth n, the letter included,
    // so "d1 20" fails against "D1 20". A line scores once however many of its entries fail:
    // wrong.epd prints two reports and still ends in 0 / 1.
    for (const Case& c : cases) {
        std::string path = writeSuite(c.name, c.text);
        testing::internal::CaptureStdout();
        int passed = runPerftSuite(*engine, path, c.depth);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.expected) << c.name;
        // The answer is whether every line passed.
        EXPECT_EQ(passed, out.find("Wrong") == std::string::npos ? 1 : 0) << c.name;
    }
}

TEST_F(EngineTest, PerftSuiteSurvivesHostileLines) {
    // Seventeen entries, a line far longer than the reader takes, and bytes
    // outside plain text.
    std::string line = "K7/8/8/8/8/8/8/7k w - - 0 1";
    // Only the first of these entries is compared, as the suite runs at depth 1. The king on a8
    // has three moves: a7, b7 and b8.
    for (int i = 0; i < 17; i++) line += " ;D1 3";
    std::string longLine = "K7/8/8/8/8/8/8/7k w - - 0 1 ;D1 3 ;" + std::string(1000, 'D') + "\n";
    std::string path = writeSuite("hostile.epd", line + "\n" + longLine + "\x01\xff ;D1 3\n");
    testing::internal::CaptureStdout();
    // The third line holds no position, so it is counted on the corner king left by the line
    // before, and its "D1 3" passes.
    EXPECT_EQ(runPerftSuite(*engine, path, 1), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("score = 3 / 3\n"), std::string::npos) << out;

    testing::internal::CaptureStdout();
    EXPECT_EQ(runPerftSuite(*engine, testing::TempDir() + "no-such-suite.epd", 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// perft counts the last ply from pins and attacked squares; searchAllMoves
// makes every move. Both must agree everywhere, above all where pins, checks
// and en passant meet.
TEST_F(EngineTest, PerftLastPlyAgreesWithMakingEveryMove) {
    std::vector<std::string> fens = {
        "8/8/8/KPp3r1/8/8/8/4k3 w - c6 0 1",          // en passant would uncover the king on its rank
        "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1",           // the same for black
        "4k3/8/8/b7/8/2N5/3P4/R3K2r w Q - 0 1",        // pinned knight, king in check on its rank
        "4k3/4r3/8/8/8/4R3/8/4K3 w - - 0 1",           // pinned rook slides along the pin
        "4k3/8/8/1b6/8/3B4/8/5K2 w - - 0 1",           // pinned bishop takes its pinner
        "3qk3/8/8/8/3P4/8/3K4/8 w - - 0 1",            // pinned pawn pushes along the file
        "4k3/8/8/8/8/8/2q5/4K2R w K - 0 1",            // king steps onto squares the queen covers
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    };
    for (const char* file : {"/perft.epd", "/perft-random.epd"}) {
        std::ifstream in(std::string(VARDEK_TEST_DATA) + file);
        std::string line;
        while (std::getline(in, line)) fens.push_back(line.substr(0, line.find(';')));
    }
    // If the files could not be opened, only the eight positions above would remain and the test
    // would pass on those. The files bring 24 and 40 more.
    ASSERT_GT(fens.size(), 60u);
    PerftRun run(*engine);
    for (const std::string& f : fens) {
        setFen(f.c_str());
        // One run serves all positions, so countPerft must start from zero at each call; counts
        // left over from the position before would break the equality below.
        run.countPerft(3);
        for (int d = 1; d <= 3; d++)
            EXPECT_EQ(run.byDepth[3 - d + 1].nodes, run.searchAllMoves(&engine->node, d)) << f << " depth " << d;
    }
}
