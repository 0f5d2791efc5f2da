#pragma once
#include "engine/ChessBoard.h"

// An engine object that announces nothing.
class QuietEngine : public ChessBoard {
public:
    void onPromotionMode() override {}
    void onComputerStartPlaying() override {}
    void onComputerFinishPlaying(int) override {}
    void onNextPlayer() override {}
    void onComputerThinkPV(int, PLine&, unsigned long long, double, unsigned, int) override {}
    void onComputerThinkMultiPV(int, int, PLine&, unsigned long long, double, unsigned, int) override {}
    void onComputerClearPV() override {}
    void onSendHashFull(int) override {}
    void onSendInfoDepth(int) override {}
    void onMateFound(int, int) override {}
    int onParseInputCommand() override { return 1; }
    void onSearchRootMove(ChessMove, int) override {}
};
