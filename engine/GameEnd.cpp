#include "engine/GameEnd.h"

#include "eval/Evaluate.h"

namespace {

// The position stood on the board twice before with the same side to move,
// inside the moves since the last capture or pawn move.
bool thirdOccurrence(const ChessBoardNode& n) {
    int seen = 0;
    int k = int(n.historyCount) - 2;
    const int steps = n.halfMoveClock / 2;
    for (int i = 0; i < steps && k >= 0; i++, k -= 2)
        if (n.historyKey[k] == n.hashKey && ++seen == 2) return true;
    return false;
}

}  // namespace

GameEnd gameEndByRule(ChessBoard& engine) {
    ChessBoardNode& n = engine.node;
    if (engine.countLegalMoves() == 0) {
        if (!n.inCheck()) return GameEnd::STALEMATE;
        return n.side == WHITE ? GameEnd::BLACK_MATES : GameEnd::WHITE_MATES;
    }
    if (insufficientMaterial(n)) return GameEnd::INSUFFICIENT_MATERIAL;
    if (n.halfMoveClock >= 100) return GameEnd::FIFTY_MOVES;
    if (thirdOccurrence(n)) return GameEnd::REPETITION;
    return GameEnd::NONE;
}
