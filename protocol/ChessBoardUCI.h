#pragma once
// The console engine: the one concrete engine class. Its printing callbacks
// speak the protocol chosen at start; the others do nothing.
#include "engine/ChessBoard.h"

class ChessBoardUCI : public ChessBoard, public EngineEvents {
public:
    ChessBoardUCI();

    void onPromotionMode() override;
    void onComputerStartPlaying() override;
    void onComputerFinishPlaying(int stopCode) override;
    void onNextPlayer() override;
    void onComputerThinkPV(int depth, PLine& line, unsigned long long nodes, double time, unsigned selDepth,
                           int bound) override;
    void onComputerThinkMultiPV(int lineNumber, int depth, PLine& line, unsigned long long nodes, double time,
                                unsigned selDepth, int bound) override;
    void onComputerClearPV() override;
    void onSendHashFull(int permill) override;
    void onSendInfoDepth(int depth) override;
    void onMateFound(int, int) override;
    int onParseInputCommand() override;
    void onSearchRootMove(ChessMove move, int moveNumber) override;
};
