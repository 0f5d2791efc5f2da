// Recognition of drawn and hard-to-win endings by the exact material of both
// sides, read from the node's material signature.
#include "eval/Evaluate.h"

#include "board/PieceSquareTables.h"

namespace {

// The matCount of a position with these counts (kings and queens left out).
constexpr u64 sig(int wp, int wn, int wb, int wr, int bp, int bn, int bb, int br) {
    return (u64(wp) << 32) | (u64(wn) << 36) | (u64(wb) << 40) | (u64(wr) << 44) | u64(bp) |
           (u64(bn) << 4) | (u64(bb) << 8) | (u64(br) << 12);
}

// 0: a draw; otherwise the factor in 32nds that the side ahead keeps.
constexpr int DRAWN = 0;
constexpr int NOT_LISTED = FULL_SCALE;

constexpr int endGameScale(u64 signature) {
    switch (signature) {
        //       white       black
        //       P  N  B  R  P  N  B  R
        case sig(0, 0, 0, 0, 0, 2, 0, 0):
        case sig(0, 2, 0, 0, 0, 0, 0, 0):
        case sig(0, 0, 1, 0, 0, 0, 1, 0):
        case sig(0, 0, 1, 0, 0, 1, 0, 0):
        case sig(0, 1, 0, 0, 0, 0, 1, 0):
        case sig(0, 1, 0, 0, 0, 1, 0, 0):
            return DRAWN;
        // A lone pawn against a minor, and rook against minor.
        case sig(1, 0, 0, 0, 0, 1, 0, 0):
        case sig(1, 0, 0, 0, 0, 0, 1, 0):
        case sig(0, 1, 0, 0, 1, 0, 0, 0):
        case sig(0, 0, 1, 0, 1, 0, 0, 0):
        case sig(0, 0, 0, 1, 0, 1, 0, 0):
        case sig(0, 0, 0, 1, 0, 0, 1, 0):
        case sig(0, 1, 0, 0, 0, 0, 0, 1):
        case sig(0, 0, 1, 0, 0, 0, 0, 1):
            return 8;
        // Bishop pair against one minor.
        case sig(0, 0, 2, 0, 0, 1, 0, 0):
        case sig(0, 0, 2, 0, 0, 0, 1, 0):
        case sig(0, 1, 0, 0, 0, 0, 2, 0):
        case sig(0, 0, 1, 0, 0, 0, 2, 0):
            return 4;
        // Two minors against one (without the bishop pair), and two knights
        // against two knights.
        case sig(0, 1, 1, 0, 0, 1, 0, 0):
        case sig(0, 1, 1, 0, 0, 0, 1, 0):
        case sig(0, 1, 0, 0, 0, 1, 1, 0):
        case sig(0, 0, 1, 0, 0, 1, 1, 0):
        case sig(0, 2, 0, 0, 0, 1, 0, 0):
        case sig(0, 2, 0, 0, 0, 0, 1, 0):
        case sig(0, 1, 0, 0, 0, 2, 0, 0):
        case sig(0, 0, 1, 0, 0, 2, 0, 0):
        case sig(0, 2, 0, 0, 0, 2, 0, 0):
            return 2;
        default:
            return NOT_LISTED;
    }
}

}  // namespace

bool evalEndGames(const ChessBoardNode& node, int& score, int& scale) {
    scale = FULL_SCALE;
    if (insufficientMaterial(node)) {
        score = 0;
        return true;
    }
    const int s = endGameScale(node.matCount);
    if (s == DRAWN) {
        score = 0;
        return true;
    }
    scale = s;
    return false;
}

int withEndGameKnowledge(const ChessBoardNode& node, int value) {
    if (node.gamePhase < PHASE_ENDGAME) return value;
    int drawScore, scale;
    if (evalEndGames(node, drawScore, scale)) return drawScore;
    return scale == FULL_SCALE ? value : value * scale / FULL_SCALE;
}
