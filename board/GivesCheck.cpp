// Whether a move checks, read off the node before it is made: the search
// decides its pruning without paying for a make, an unmake and the network's
// update of a move it then skips.
#include "board/ChessBoardNode.h"
#include "board/MakeMove.h"

bool ChessBoardNode::givesCheck(ChessMove move) const {
    const u32 c = side, o = xside;
    const u32 king = kingSquare[o];
    const u32 f = move.from(), t = move.to();
    // The mover's attackers and the occupancy once the move is on the board.
    u64 pawns = bbPiece[c][PAWN], knights = bbPiece[c][KNIGHT];
    u64 diagonal = bbPiece[c][BISHOP] | bbPiece[c][QUEEN];
    u64 straight = bbPiece[c][ROOK] | bbPiece[c][QUEEN];
    u64 occupied = bbOccupied;
    const u64 fromBB = 1ULL << f, toBB = 1ULL << t;
    if (move.moveInt & ChessMove::CASTLE_FLAG) {
        // Only the rook can check; the king's departure may open a line too.
        const CastleRule& rule = castling[c][castleSideOf(move)];
        const u64 rookTo = 1ULL << rule.rookTo;
        occupied = (occupied & ~(fromBB | (1ULL << rule.rookSquare))) | toBB | rookTo;
        straight = (straight & ~(1ULL << rule.rookSquare)) | rookTo;
    } else {
        const u32 placed = move.promotion() ? move.promotion() : move.piece();
        occupied = (occupied & ~fromBB) | toBB;
        if (move.moveInt & ChessMove::EN_PASSANT_FLAG) occupied &= ~(1ULL << (int(t) + EnPassantOffset[c]));
        pawns &= ~fromBB;
        knights &= ~fromBB;
        diagonal &= ~fromBB;
        straight &= ~fromBB;
        switch (placed) {
        case PAWN: pawns |= toBB; break;
        case KNIGHT: knights |= toBB; break;
        case BISHOP: diagonal |= toBB; break;
        case ROOK: straight |= toBB; break;
        case QUEEN: diagonal |= toBB; straight |= toBB; break;
        default: break;  // a king gives no check itself
        }
    }
    return (bbPawnAttack[o][king] & pawns) || (bbKnightAttack[king] & knights) ||
           (diagonal && (bishopMagicAttack(king, occupied) & diagonal)) ||
           (straight && (rookMagicAttack(king, occupied) & straight));
}
