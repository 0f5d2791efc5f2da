// Evaluations per second over a fixed set of positions: the positions of the
// perft suites and of random playouts from them (fixed seed). Built once per
// bit-count flavour; both must print the same checksum.
//
//   evalbench [test-data-dir] [seconds]   (0 seconds: one pass, for profilers)
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "eval/Evaluate.h"
#include "tests/support/BoardSupport.h"

namespace {

// evaluate reads only the position fields in front of the undo stack, so a
// position is kept as that prefix of the node and copied back before use.
constexpr size_t kPositionBytes = offsetof(ChessBoardNode, undoCount);
struct Snapshot {
    unsigned char bytes[kPositionBytes];
};

void collect(ChessBoardNode& n, std::vector<Snapshot>& out) {
    Snapshot s;
    std::memcpy(s.bytes, &n, kPositionBytes);
    out.push_back(s);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dataDir = argc > 1 ? argv[1] : VARDEK_BENCH_DATA;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
    auto node = newNode();

    std::vector<Snapshot> positions;
    std::mt19937 rng(20261215);
    for (const char* file : {"/perft.epd", "/perft-random.epd"}) {
        for (const std::string& fen : readEpdFens(dataDir + file)) {
            for (int playout = 0; playout < 8; playout++) {
                if (!setupFromFen(*node, fen.c_str())) continue;
                if (playout == 0) collect(*node, positions);
                for (int ply = 0; ply < 60 && playRandomMove(*node, rng); ply++) collect(*node, positions);
            }
        }
    }
    if (positions.empty()) {
        std::printf("no positions found under %s\n", dataDir.c_str());
        return 1;
    }

    // Checksum of every value with the lazy exit off and with a narrow window.
    unsigned long long checksum = 1469598103934665603ULL;
    for (const Snapshot& s : positions) {
        std::memcpy(static_cast<void*>(node.get()), s.bytes, kPositionBytes);
        const int full = evaluate(*node, defaultEvalWeights, -32000, 32000, 0);
        const int lazy = evaluate(*node, defaultEvalWeights, -50, 50, 1);
        checksum = (checksum ^ unsigned(full)) * 1099511628211ULL;
        checksum = (checksum ^ unsigned(lazy)) * 1099511628211ULL;
    }

    using Clock = std::chrono::steady_clock;
    unsigned long long evaluations = 0;
    long long sink = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
        for (const Snapshot& s : positions) {
            std::memcpy(static_cast<void*>(node.get()), s.bytes, kPositionBytes);
            sink += evaluate(*node, defaultEvalWeights, -32000, 32000, 0);
        }
        evaluations += positions.size();
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);  // at least one pass

    std::printf("positions %zu evaluations %llu seconds %.3f evals/s %.0f checksum %016llx sink %lld\n",
                positions.size(), evaluations, elapsed, double(evaluations) / elapsed, checksum, sink);
    return 0;
}
