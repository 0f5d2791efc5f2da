// Exchange evaluation on one square: both sides recapture with their cheapest
// piece and may stop when going on would lose. Bitboards only, nothing is made.
#include "search/SearchHelpers.h"

namespace {

// Indexed by piece type: index 0 scores an empty square as nothing, so a quiet move starts the
// exchange at zero.
constexpr int SEE_VALUE[8] = {0, 100, 325, 325, 500, 975, 5000, 0};
constexpr int KING_LOSS = 5000;
constexpr int MAX_GAINS = 40;  // 32 pieces can capture at most 32 times

}  // namespace

// Returns the balance for the side moving, negative when it loses material. Pins are not
// considered: a pinned piece still counts as an attacker.
int staticExchange(const ChessBoardNode& n, ChessMove move) {
    const int to = int(move.to());
    const int from = int(move.from());
    u64 occupied = n.bbOccupied;

    const u64 diagonalSliders = n.bbPiece[BLACK][BISHOP] | n.bbPiece[BLACK][QUEEN] |
                                n.bbPiece[WHITE][BISHOP] | n.bbPiece[WHITE][QUEEN];
    const u64 straightSliders = n.bbPiece[BLACK][ROOK] | n.bbPiece[BLACK][QUEEN] |
                                n.bbPiece[WHITE][ROOK] | n.bbPiece[WHITE][QUEEN];

    // Pawn attacks are looked up from `to` with the opposite colour, which gives the squares a
    // pawn must stand on to hit it.
    u64 attackers = (n.bbPiece[BLACK][PAWN] & bbPawnAttack[WHITE][to]) |
                    (n.bbPiece[WHITE][PAWN] & bbPawnAttack[BLACK][to]) |
                    ((n.bbPiece[BLACK][KNIGHT] | n.bbPiece[WHITE][KNIGHT]) & bbKnightAttack[to]) |
                    (diagonalSliders & bishopMagicAttack(to, occupied)) |
                    (straightSliders & rookMagicAttack(to, occupied)) |
                    ((n.bbPiece[BLACK][KING] | n.bbPiece[WHITE][KING]) & bbKingAttack[to]);

    // Pieces standing behind a piece that just left `square` along a line
    // through `to` now attack it too.
    auto revealXray = [&](int square) {
        switch (direction[to][square]) {
        case 1:
        case 2:
            // The slider sets are never updated, so masking with `occupied` keeps pieces that
            // already captured from coming back as attackers.
            attackers |= straightSliders & occupied & rookMagicAttack(to, occupied);
            break;
        case 3:
        case 4:
            attackers |= diagonalSliders & occupied & bishopMagicAttack(to, occupied);
            break;
        default:
            break;
        }
    };

    int gain[MAX_GAINS];
    int onSquare;
    if (move.promotion()) {
        // The captured piece counts too when the promotion takes something.
        gain[0] = SEE_VALUE[move.promotion()] - SEE_VALUE[PAWN] + SEE_VALUE[move.capture()];
        // A recapture takes the promoted piece, not the pawn: a quiet queen promotion gains 975 -
        // 100 = 875, and losing the queen leaves -100.
        onSquare = SEE_VALUE[move.promotion()];
    } else {
        gain[0] = SEE_VALUE[move.capture()];
        onSquare = SEE_VALUE[move.piece()];
        // The pawn taken en passant does not stand on `to`, so its square is emptied separately.
        if (move.enPassantFlag()) occupied &= ~(1ULL << (to + EnPassantOffset[n.side]));
    }
    occupied &= ~(1ULL << from);
    attackers &= ~(1ULL << from);
    revealXray(from);

    int side = int(n.xside);
    int sign = -1;
    int last = 0;
    for (;;) {
        if (attackers == 0) break;
        u64 mine = attackers & n.bbColor[side];
        int type = 0;
        u64 candidates = 0;
        for (int t = PAWN; t <= QUEEN; t++) {
            candidates = mine & n.bbPiece[side][t];
            if (candidates) {
                type = t;
                break;
            }
        }
        if (type != 0 && last + 1 < MAX_GAINS) {
            int q = lsb(candidates);
            // Each entry is the running balance from the first mover's view, with `sign` negative
            // for the opponent's captures. `onSquare` must still hold the previous capturer here.
            gain[last + 1] = gain[last] + sign * onSquare;
            onSquare = SEE_VALUE[type];
            occupied &= ~(1ULL << q);
            attackers &= ~(1ULL << q);
            revealXray(q);
            last++;
            side ^= 1;
            sign = -sign;
            continue;
        }
        u64 king = mine & n.bbPiece[side][KING];
        // The king captures only when its side has no other attacker. This step may write two
        // entries, hence the wider bound.
        if (type == 0 && king && last + 2 < MAX_GAINS) {
            gain[last + 1] = gain[last] + sign * onSquare;
            attackers &= ~king;
            if (attackers & n.bbColor[side ^ 1]) {
                // The king would be taken back: that ends every exchange.
                gain[last + 2] = gain[last + 1] - sign * KING_LOSS;
                last += 2;
            } else {
                last += 1;
            }
        }
        break;
    }

    // Walks back letting each side decline its capture: odd entries are the opponent's and take
    // the minimum, even ones the maximum. Pawn takes pawn, queen retakes, pawn takes queen gives
    // 100, 0, 975; the opponent would end at 975, so it declines and the result stays 100.
    for (int k = last; k >= 1; k--) {
        if ((k - 1) & 1) {
            if (gain[k] > gain[k - 1]) gain[k - 1] = gain[k];
        } else {
            if (gain[k] < gain[k - 1]) gain[k - 1] = gain[k];
        }
    }
    return gain[0];
}
