#pragma once
// Shared helpers of the board tests: the set-up and counting helpers that the
// benchmarks use too, perft files and node comparisons.
#include <string>
#include <vector>

#include "tests/support/BoardSupport.h"

struct PerftCase {
    std::string fen;
    std::vector<unsigned long long> counts;  // counts[d - 1] for depth d
};

std::vector<PerftCase> loadPerftFile(const std::string& name);

// Every derived field recounted from pieceAt and the colour sets; failures name the field.
void expectConsistent(const ChessBoardNode& node, const char* where);
// Every field that makeMove/unMakeMove touch, compared between two nodes.
void expectSameNode(const ChessBoardNode& a, const ChessBoardNode& b, const char* where);
