// Time per evaluation: the hand-crafted evaluation against the network's,
// over the same positions (random playouts from the perft suites), in the
// same run. The network is timed twice: a full refresh per position, and
// the incremental update a search does (one move made, then its value).
//
//   networkbench <net.vnn> [test-data-dir] [seconds-per-measure] [simd: scalar|sse2|avx2]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "eval/Accumulator.h"
#include "eval/Evaluate.h"
#include "eval/NetworkFile.h"
#include "eval/NetworkKernels.h"
#include "tests/support/BoardSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Walk {
    std::string fen;
    std::vector<ChessMove> moves;
};

// Runs `pass` until `seconds` have gone; answers nanoseconds per evaluation.
template <class Pass>
double timePerEval(double seconds, long perPass, Pass pass) {
    long evals = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
        pass();
        evals += perPass;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    return elapsed * 1e9 / double(evals);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <net.vnn> [test-data-dir] [seconds] [scalar|sse2|avx2]\n", argv[0]);
        return 2;
    }
    std::string why;
    const auto net = nnue::loadNetwork(argv[1], why);
    if (!net) {
        std::fprintf(stderr, "%s refused: %s\n", argv[1], why.c_str());
        return 1;
    }
    const std::string dataDir = argc > 2 ? argv[2] : VARDEK_BENCH_DATA;
    const double seconds = argc > 3 ? std::atof(argv[3]) : 2.0;
    if (argc > 4) {
        const std::string level = argv[4];
        const nnue::SimdLevel wanted = level == "scalar" ? nnue::SimdLevel::SCALAR
                                       : level == "sse2" ? nnue::SimdLevel::SSE2
                                                         : nnue::SimdLevel::AVX2;
        if (!nnue::setSimdLevel(wanted)) {
            std::fprintf(stderr, "%s is not supported here\n", argv[4]);
            return 1;
        }
    }

    // Playouts of up to 40 plies from every suite position.
    auto node = newNode();
    std::vector<Walk> walks;
    std::mt19937 rng(20261216);
    for (const char* file : {"/perft.epd", "/perft-random.epd"}) {
        for (const std::string& fen : readEpdFens(dataDir + file)) {
            if (!setupFromFen(*node, fen.c_str())) continue;
            Walk w{fen, {}};
            for (int ply = 0; ply < 40; ply++) {
                ChessMove legal[MAX_LIST_MOVES];
                const unsigned n = listLegalMoves(*node, legal);
                if (n == 0) break;
                const ChessMove m = legal[rng() % n];
                node->makeMove(m);
                w.moves.push_back(m);
            }
            walks.push_back(w);
        }
    }
    long positions = 0;
    for (const Walk& w : walks) positions += long(w.moves.size());
    if (positions == 0) {
        std::printf("no positions found under %s\n", dataDir.c_str());
        return 1;
    }

    // Each pass walks every playout; the moves cost the same in all three.
    long long sink = 0;
    nnue::AccumulatorStack stack;
    stack.setNetwork(net.get());
    auto walkWith = [&](auto evaluateAt) {
        for (const Walk& w : walks) {
            setupFromFen(*node, w.fen.c_str());
            stack.invalidate();
            for (std::size_t i = 0; i < w.moves.size(); i++) {
                node->makeMove(w.moves[i]);
                sink += evaluateAt(int(i) + 1, w.moves[i]);
            }
        }
    };
    // One untimed pass: the values of the network along the walks, the same
    // for every SIMD path and for refreshes and updates alike.
    unsigned long long checksum = 1469598103934665603ULL;
    long disagreements = 0;
    walkWith([&](int ply, ChessMove m) {
        stack.onMove(ply, *node, m);
        const int v = stack.evaluate(ply, *node);
        disagreements += v != nnue::evaluateFull(*net, *node);
        checksum = (checksum ^ unsigned(v)) * 1099511628211ULL;
        return 0;
    });
    const double handCrafted = timePerEval(seconds, positions, [&] {
        walkWith([&](int, ChessMove) { return evaluate(*node, defaultEvalWeights, -32000, 32000, false); });
    });
    const double refresh = timePerEval(seconds, positions, [&] {
        walkWith([&](int, ChessMove) { return nnue::evaluateFull(*net, *node); });
    });
    const double incremental = timePerEval(seconds, positions, [&] {
        walkWith([&](int ply, ChessMove m) {
            stack.onMove(ply, *node, m);
            return stack.evaluate(ply, *node);
        });
    });
    std::printf("network %s, hidden %d, %s, %ld positions\n", argv[1], net->hidden,
                nnue::simdLevelName(nnue::simdLevel()), positions);
    std::printf("ns per evaluation (move made included): hand-crafted %.0f, network refresh %.0f, network incremental %.0f\n",
                handCrafted, refresh, incremental);
    std::printf("ratio incremental/hand-crafted %.2f, value checksum %016llx%s\n", incremental / handCrafted, checksum,
                sink == 1 ? " " : "");
    if (disagreements) std::printf("FAILED: %ld incremental values differ from refreshes\n", disagreements);
    return disagreements ? 1 : 0;
}
