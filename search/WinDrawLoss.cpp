#include "search/WinDrawLoss.h"

#include <cmath>
#include <initializer_list>

#include "search/Score.h"

namespace {

constexpr double MATERIAL_FULL = 78.0;
// Keeps P(win) + P(loss) at most 1 and the curve from turning into a step.
constexpr double A_MIN = 0.0, B_MIN = 10.0;

double sigmoid(double x) { return 1.0 / (1.0 + std::exp(-x)); }

}  // namespace

// Each fitted to its evaluation's own games at 5000 nodes a move: the
// hand-crafted one to 2.64 M positions, the network's to 2.45 M of network 0c.
const WinDrawLossModel HAND_CRAFTED_OUTCOMES = {256.51, -230.45, 123.33, 78.18};
const WinDrawLossModel NETWORK_OUTCOMES = {372.86, -343.07, 180.35, 5.42};

int materialUnits(const ChessBoardNode& node) {
    static const int units[8] = {0, 1, 3, 3, 5, 9, 0, 0};
    int m = 0;
    for (int c : {BLACK, WHITE})
        for (int t = PAWN; t <= QUEEN; t++) m += units[t] * node.pieceCount(c, t);
    return m;
}

WinDrawLoss winDrawLoss(int score, int material, const WinDrawLossModel& model) {
    if (score >= MATE_BOUND) return {1000, 0, 0};
    if (score <= -MATE_BOUND) return {0, 0, 1000};
    const double m = (material > MATERIAL_FULL ? MATERIAL_FULL : material) / MATERIAL_FULL;
    const double a = std::fmax(model.a0 + model.a1 * m, A_MIN), b = std::fmax(model.b0 + model.b1 * m, B_MIN);
    WinDrawLoss r;
    r.win = int(std::lround(1000.0 * sigmoid((score - a) / b)));
    r.loss = int(std::lround(1000.0 * sigmoid((-score - a) / b)));
    if (r.win + r.loss > 1000) r.loss = 1000 - r.win;  // rounding only
    r.draw = 1000 - r.win - r.loss;
    return r;
}
