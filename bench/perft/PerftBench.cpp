// Move-tree counting speed of the board code: the counting loop of the perft
// tools (in-check test, evasions or captures + quiet moves, make, legality
// test, unmake), with its move lists preallocated per depth.
//   perft-bench "<fen>" <depth> [<depth> ...]
// Prints one line per depth: depth, leaves, processor milliseconds and leaves
// per processor second (processor time, because these machines are shared).
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "board/BitBoards.h"
#include "board/ChessBoardNode.h"
#include "board/FenString.h"
#include "board/PieceSquareTables.h"

namespace {

ChessMoveSort lists[MAX_PLY][MAX_LIST_MOVES];

unsigned long long countLeaves(ChessBoardNode& node, int depth) {
    ChessMoveSort* list = lists[depth];
    const unsigned n = node.generateMoves(list, node.inCheck());
    unsigned long long total = 0;
    for (unsigned i = 0; i < n; i++) {
        const ChessMove m = list[i].move;
        node.makeMove(m);
        if (!moverKingAttacked(node))
            total += depth <= 1 ? 1 : countLeaves(node, depth - 1);
        node.unMakeMove(m);
    }
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s \"<fen>\" <depth> [<depth> ...]\n", argv[0]);
        return 2;
    }
    initBitBoards();
    initEval();
    char board[64];
    int side, castle, ep, fullMove, halfMove;
    if (!setFENString(argv[1], board, side, castle, ep, fullMove, halfMove)) {
        std::fprintf(stderr, "bad FEN: %s\n", argv[1]);
        return 2;
    }
    auto node = std::make_unique<ChessBoardNode>();
    node->setPosition(board, side, castle, ep, halfMove);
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
