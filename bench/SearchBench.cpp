// Searches each position of an EPD file for a fixed time through the engine
// object and prints, per position and in total, nodes, microseconds and nps.
// Usage: search_bench <file> <milliseconds> [hash megabytes]
//        search_bench -depth <n> [fen]   time to reach depth n
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "board/MoveCoordinates.h"
#include "engine/ChessBoard.h"

namespace {

// An engine board that is also its own event listener: the constructor registers the object, so
// every report made during a search lands in the three last* fields.
class BenchBoard : public ChessBoard, public SearchEvents {
public:
    BenchBoard() { setEvents(this); }
    int lastDepth = 0;
    double lastTime = 0;
    unsigned long long lastNodes = 0;
    // Each report overwrites the one before, so once computerPlay returns the fields describe the
    // final report of that search.
    void onComputerThinkPV(int depth, PLine&, unsigned long long nodes, double time, unsigned, int) override {
        lastDepth = depth;
        lastNodes = nodes;
        lastTime = time;
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Tested before the argument count, because "-depth 12" also has argc 3 and would otherwise be
    // taken as a file name and a time.
    if (argc >= 3 && std::strcmp(argv[1], "-depth") == 0) {
        BenchBoard* b = new BenchBoard;
        b->init(64);
        b->newGame();
        b->useBook = 0;
        if (argc >= 4) b->setFENPosition(argv[3]);

        // The clock starts after init, newGame and the position setup, so only the search is
        // timed.
        auto t0 = std::chrono::steady_clock::now();
        b->computerPlay(SearchLimits::ofDepth(std::atoi(argv[2])));
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const unsigned long long nodes = b->searchedNodes();
        std::printf("depth %d nodes %llu seconds %.3f nps %.0f\n", b->lastDepth, nodes, s, double(nodes) / s);
        b->free();
        delete b;
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <epd file> <milliseconds> [hash MB] | -depth <n> [fen]\n", argv[0]);
        return 2;
    }
    int ms = std::atoi(argv[2]);
    unsigned hash = argc > 3 ? unsigned(std::atoi(argv[3])) : 64;
    std::ifstream in(argv[1]);
    std::string line;
    unsigned long long totalNodes = 0;
    double totalUs = 0;
    BenchBoard* b = new BenchBoard;
    b->init(hash);
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        b->newGame();
        b->useBook = 0;
        // A refused line is reported and left out of both totals.
        if (!b->setFENPosition(line.c_str())) {
            std::fprintf(stderr, "bad FEN: %s\n", line.c_str());
            continue;
        }

        auto t0 = std::chrono::steady_clock::now();
        // The limit is passed in thousandths of a millisecond, so 500 becomes 500000. The product
        // is an int, which bounds the argument at 2147483.
        b->computerPlay(SearchLimits::ofMoveTime(ms * 1000));
        double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        const unsigned long long nodes = b->searchedNodes();
        totalNodes += nodes;
        totalUs += us;
        // "0000" is printed when the search leaves no move.
        char move[8] = "0000";
        if (!b->lastMove.isEmpty()) moveToCoordinate(b->lastMove, move);
        std::printf("vardek depth %2d nodes %10llu time %8.0f us nps %9.0f move %s\n", b->lastDepth, nodes, us,
                    double(nodes) * 1e6 / us, move);
    }
    // Total nodes over total time, so longer searches weigh more than in a mean of the
    // per-position rates.
    std::printf("vardek total nodes %llu time %.0f us nps %.0f\n", totalNodes, totalUs, double(totalNodes) * 1e6 / totalUs);
    b->free();
    delete b;
    return 0;
}
