#pragma once
// The thinking lines of the best-move suite, for a person reading the
// console: depth/seldepth, bound, time, nodes, speed, score and the line in
// long notation.
#include "engine/ChessBoard.h"

class SuiteReport : public SearchEvents {
public:
    void onComputerThinkPV(int depth, PLine& line, unsigned long long nodes, double time, unsigned selDepth,
                           int bound) override;
    void onComputerThinkMultiPV(int lineNumber, int depth, PLine& line, unsigned long long nodes, double time,
                                unsigned selDepth, int bound) override;
};
