#pragma once
// Shared helpers of the board tests: tables initialised once, nodes set up
// from FEN, and a plain recursive move-tree counter.
#include <memory>
#include <string>
#include <vector>

#include "board/BitBoards.h"
#include "board/ChessBoardNode.h"
#include "board/FenString.h"
#include "board/PieceSquareTables.h"

inline void initBoardTables() {
    static bool done = false;
    if (!done) {
        initBitBoards();
        initEval();
        done = true;
    }
}

// The node is large; keep it off the stack.
inline std::unique_ptr<ChessBoardNode> newNode() {
    initBoardTables();
    return std::make_unique<ChessBoardNode>();
}

inline bool setupFromFen(ChessBoardNode& node, const char* fen) {
    char board[64];
    int side, castle, ep, fullMove, halfMove;
    if (!setFENString(fen, board, side, castle, ep, fullMove, halfMove)) return false;
    node.setPosition(board, side, castle, ep, halfMove);
    return true;
}

inline std::unique_ptr<ChessBoardNode> nodeFromFen(const char* fen) {
    auto node = newNode();
    if (!setupFromFen(*node, fen)) return nullptr;
    return node;
}

// Leaves `depth` plies below the node: generate, make, legality test, unmake.
inline unsigned long long countLeaves(ChessBoardNode& node, int depth, std::vector<ChessMoveSort>& buffers) {
    ChessMoveSort* list = &buffers[size_t(depth) * MAX_LIST_MOVES];
    const unsigned n = node.generateMoves(list, node.inCheck());
    unsigned long long total = 0;
    for (unsigned i = 0; i < n; i++) {
        const ChessMove m = list[i].move;
        node.makeMove(m);
        if (!moverKingAttacked(node))
            total += depth <= 1 ? 1 : countLeaves(node, depth - 1, buffers);
        node.unMakeMove(m);
    }
    return total;
}

inline unsigned long long countLeaves(ChessBoardNode& node, int depth) {
    std::vector<ChessMoveSort> buffers(size_t(depth + 1) * MAX_LIST_MOVES);
    return countLeaves(node, depth, buffers);
}

struct PerftCase {
    std::string fen;
    std::vector<unsigned long long> counts;  // counts[d - 1] for depth d
};

std::vector<PerftCase> loadPerftFile(const std::string& name);

// Every derived field recounted from pieceAt and the colour sets; failures name the field.
void expectConsistent(const ChessBoardNode& node, const char* where);
// Every field that makeMove/unMakeMove touch, compared between two nodes.
void expectSameNode(const ChessBoardNode& a, const ChessBoardNode& b, const char* where);
