#pragma once
// Board helpers shared by the tests and the benchmarks, so both set up,
// walk and count positions the same way. No GoogleTest here: the benchmarks
// include this header too.
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/BitBoards.h"
#include "board/ChessBoardNode.h"
#include "board/FenString.h"
#include "board/PieceSquareTables.h"
#include "eval/EvalWeights.h"

inline void initBoardTables() {
    static bool done = false;
    if (!done) {
        initBitBoards();
        initPieceSquareTables();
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

// The legal moves of the position, in the generators' order; `out` needs
// MAX_LIST_MOVES entries.
inline unsigned listLegalMoves(ChessBoardNode& node, ChessMove* out) {
    ChessMoveSort list[MAX_LIST_MOVES];
    const unsigned count = node.generateMoves(list, node.inCheck());
    unsigned legal = 0;
    for (unsigned i = 0; i < count; i++)
        if (isLegalMove(node, list[i].move)) out[legal++] = list[i].move;
    return legal;
}

// Plays a random legal move; false when there is none.
inline bool playRandomMove(ChessBoardNode& node, std::mt19937& rng) {
    ChessMove legal[MAX_LIST_MOVES];
    const unsigned count = listLegalMoves(node, legal);
    if (count == 0) return false;
    node.makeMove(legal[rng() % count]);
    return true;
}

// The FEN part of every line of an EPD file (text before the first ';',
// trailing blanks cut, one blank appended).
inline std::vector<std::string> readEpdFens(const std::string& path) {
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
