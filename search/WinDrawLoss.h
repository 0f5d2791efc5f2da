#pragma once
// Expected game outcome from a search score and the material left, fitted to
// the engine's own self-play games (vardek-tune --wdl), one model for each
// evaluation: the network and the hand-crafted terms put the same position
// at different scores.
#include "board/ChessBoardNode.h"

struct WinDrawLoss {
    int win;  // per mille, for the side whose score it is
    int draw;
    int loss;
};

// Pieces on the board, pawn 1, knight and bishop 3, rook 5, queen 9 (78 at the start).
int materialUnits(const ChessBoardNode& node);

// P(win) = sigmoid((score - a) / b), P(loss) = sigmoid((-score - a) / b), with
// a = a0 + a1 * m and b = b0 + b1 * m for m = material / 78.
struct WinDrawLossModel {
    double a0, a1, b0, b1;
};
extern const WinDrawLossModel HAND_CRAFTED_OUTCOMES;
extern const WinDrawLossModel NETWORK_OUTCOMES;

// The three add up to 1000; a mate score is a certain result.
WinDrawLoss winDrawLoss(int score, int material, const WinDrawLossModel& model);
