#include "tools/Bench.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/ChessBoard.h"
#include "common/Console.h"
#include "board/MoveCoordinates.h"
#include "tools/ToolEngine.h"

namespace {

// Room for the longest FEN of the set and its terminator.
constexpr int BENCH_FEN_SIZE = 96;

// Quiet middlegames of common openings, and endgames where king activity,
// passed pawns and zugzwang-prone null moves matter. The texts are held in
// place rather than through pointers, so the table is read-only data.
constexpr char BENCH_POSITIONS[][BENCH_FEN_SIZE] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7",
    "r2q1rk1/pp1nbppp/2p1pn2/3p4/2PP1B2/2N1PN2/PPQ2PPP/R3KB1R w KQ - 0 9",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 0 13",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/2RQ1RK1 w - - 0 11",
    "r1bqk2r/pp1nbppp/2p1pn2/3p4/2PP4/2N1PN2/PPQ1BPPP/R1B1K2R w KQkq - 2 7",
    "rnbqkb1r/pp3ppp/4pn2/2pp4/3P4/2P1PN2/PP3PPP/RNBQKB1R w KQkq - 0 5",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r2qr1k1/1b1nbppp/p2p1n2/1p2p3/3PP3/P1N2N1P/1PB2PP1/R1BQR1K1 w - - 0 14",
    "r1bq1rk1/pp3ppp/2n1pn2/2bp4/2P5/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8",
    "r1b1k2r/ppq2ppp/2nbpn2/3p4/3P4/2PB1N2/PP1N1PPP/R2QK2R w KQkq - 2 9",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/5pk1/6p1/8/3R4/6P1/5PK1/3r4 w - - 0 1",
    "8/8/4k3/8/2p5/8/1P2K3/8 w - - 0 1",
    "6k1/pp3ppp/8/3n4/8/5N2/PP3PPP/6K1 b - - 0 1",
};

}  // namespace

int cmdBench(int depth) {
    if (depth < 1) depth = 1;
    if (depth > MAX_PLY - 1) depth = MAX_PLY - 1;
    auto engine = createToolEngine(BENCH_HASH_MB);
    engine->useBook = false;

    const int count = int(sizeof BENCH_POSITIONS / sizeof BENCH_POSITIONS[0]);
    unsigned long long total = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; i++) {
        // One engine and its table serve every position: a new game resets
        // the search's state and empties the table, so every search starts
        // as a fresh engine's would.
        engine->newGame();
        engine->setFENPosition(BENCH_POSITIONS[i]);
        engine->computerPlay(SearchLimits::ofDepth(depth));
        const unsigned long long nodes = engine->searchedNodes();
        total += nodes;
        char move[8];
        moveToCoordinate(engine->lastMove, move);
        sendCommandf("Position %2d/%d: %llu nodes, bestmove %s  (%s)", i + 1, count, nodes, move, BENCH_POSITIONS[i]);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const unsigned long long nps = seconds > 0.0 ? (unsigned long long)(double(total) / seconds) : 0;
    sendCommandf("%llu nodes %llu nps", total, nps);
    releaseToolEngine(std::move(engine));
    return 0;
}

bool readBenchCommand(const char* line, int& depth) {
    constexpr const char* WORD = "bench";
    const std::size_t length = std::strlen(WORD);
    if (std::strncmp(line, WORD, length) != 0) return false;
    depth = BENCH_DEFAULT_DEPTH;
    if (line[length] == 0) return true;
    if (line[length] != ' ') return false;
    const char* number = line + length + 1;
    char* end = nullptr;
    const long value = std::strtol(number, &end, 10);
    if (end == number || *end != 0) return false;
    depth = value < 1 ? 1 : value > MAX_PLY - 1 ? MAX_PLY - 1 : int(value);
    return true;
}
