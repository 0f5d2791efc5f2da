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
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/BitBoards.h"
#include "board/ChessBoardNode.h"
#include "board/FenString.h"
#include "board/PieceSquareTables.h"
#include "eval/Evaluate.h"

namespace {

// evaluate reads only the position fields in front of the undo stack, so a
// position is kept as that prefix of the node and copied back before use.
constexpr size_t kPositionBytes = offsetof(ChessBoardNode, undoCount);
struct Snapshot {
    unsigned char bytes[kPositionBytes];
};

std::vector<std::string> readFens(const std::string& path) {
    std::vector<std::string> fens;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t cut = line.find(';');
        if (cut != std::string::npos) line.resize(cut);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        if (!line.empty()) fens.push_back(line + " ");
    }
    return fens;
}

bool randomMove(ChessBoardNode& n, std::mt19937& rng) {
    ChessMoveSort list[MAX_LIST_MOVES];
    ChessMove legal[MAX_LIST_MOVES];
    const unsigned count = n.generateMoves(list, n.inCheck());
    unsigned legalCount = 0;
    for (unsigned i = 0; i < count; i++) {
        if (isLegalMove(n, list[i].move)) legal[legalCount++] = list[i].move;
    }
    if (!legalCount) return false;
    n.makeMove(legal[rng() % legalCount]);
    return true;
}

void collect(ChessBoardNode& n, std::vector<Snapshot>& out) {
    Snapshot s;
    std::memcpy(s.bytes, &n, kPositionBytes);
    out.push_back(s);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dataDir = argc > 1 ? argv[1] : VARDEK_BENCH_DATA;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
    initBitBoards();
    initEval();
    auto node = std::make_unique<ChessBoardNode>();

    std::vector<Snapshot> positions;
    std::mt19937 rng(20261215);
    for (const char* file : {"/perft.epd", "/perft-random.epd"}) {
        for (const std::string& fen : readFens(dataDir + file)) {
            for (int playout = 0; playout < 8; playout++) {
                char board[64];
                int side, castle, ep, fullMove, halfMove;
                if (!setFENString(fen.c_str(), board, side, castle, ep, fullMove, halfMove)) continue;
                node->setPosition(board, side, castle, ep, halfMove);
                if (playout == 0) collect(*node, positions);
                for (int ply = 0; ply < 60 && randomMove(*node, rng); ply++) collect(*node, positions);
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
        const int full = evaluate(*node, -32000, 32000, 0);
        const int lazy = evaluate(*node, -50, 50, 1);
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
            sink += evaluate(*node, -32000, 32000, 0);
        }
        evaluations += positions.size();
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);  // at least one pass

    std::printf("positions %zu evaluations %llu seconds %.3f evals/s %.0f checksum %016llx sink %lld\n",
                positions.size(), evaluations, elapsed, double(evaluations) / elapsed, checksum, sink);
    return 0;
}
