#pragma once
// Shared helpers of the board tests: the set-up and counting helpers that the
// benchmarks use too, perft files and node comparisons.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/BoardSupport.h"

struct PerftCase {
    std::string fen;
    std::vector<unsigned long long> counts;  // counts[d - 1] for depth d
};

std::vector<PerftCase> loadPerftFile(const std::string& name);

// Random games from every position of the perft `files`, at most `plies`
// half-moves each: every legal move of every position on the way goes to
// `visit` (the node, the move, the game's first position and the ply), which
// must leave the node as it found it. A fatal failure in `visit` ends the walk.
void forEachMoveOfRandomGames(std::initializer_list<const char*> files, int plies, unsigned seed,
                              const std::function<void(ChessBoardNode&, ChessMove, const std::string&, int)>& visit);

// Every derived field recounted from pieceAt and the colour sets; failures name the field.
void expectConsistent(const ChessBoardNode& node, const char* where);
// Every field that makeMove/unMakeMove touch, compared between two nodes.
void expectSameNode(const ChessBoardNode& a, const ChessBoardNode& b, const char* where);
