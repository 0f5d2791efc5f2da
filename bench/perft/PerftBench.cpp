// Move-tree counting speed of the board code: the counting loop of the perft
// tools (in-check test, evasions or captures + quiet moves, make, legality
// test, unmake) as the tests count, with one move list per depth.
//   perft-bench "<fen>" <depth> [<depth> ...]
// Prints one line per depth: depth, leaves, processor milliseconds and leaves
// per processor second (processor time, because these machines are shared).
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "tests/support/BoardSupport.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s \"<fen>\" <depth> [<depth> ...]\n", argv[0]);
        return 2;
    }
    auto node = nodeFromFen(argv[1]);
    if (!node) {
        std::fprintf(stderr, "bad FEN: %s\n", argv[1]);
        return 2;
    }
    if (!node->isPlayable()) {
        std::fprintf(stderr, "position cannot be counted: %s\n", argv[1]);
        return 2;
    }
    for (int i = 2; i < argc; i++) {
        const int depth = std::atoi(argv[i]);
        if (depth < 1 || depth >= MAX_PLY) continue;
        const std::clock_t t0 = std::clock();
        const unsigned long long leaves = countLeaves(*node, depth);
        const double seconds = double(std::clock() - t0) / CLOCKS_PER_SEC;
        std::printf("depth %d leaves %llu ms %.0f leaves/s %.0f\n", depth, leaves, seconds * 1000,
                    seconds > 0 ? leaves / seconds : 0.0);
    }
    return 0;
}
