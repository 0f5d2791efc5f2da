/*
 * Names the runs of the flat weight table and copies its piece-square part into the tables shared
 * by the whole process. The groups lie end to end from index 0 up to WEIGHT_COUNT, without gap or
 * overlap, so a walk over them meets each weight once. The fill writes only the shared tables:
 * sums that a node already holds are not recomputed.
 */
#include "eval/EvalWeights.h"

#include "board/PieceSquareTables.h"

// In the order of the table, which the generated source follows.
const WeightGroup weightGroups[] = {
    {"material", W_MATERIAL, 8, 8, false},
    {"bishopPair", W_BISHOP_PAIR, 1, 1, false},
    {"noPawns", W_NO_PAWNS, 1, 1, false},
    {"tempo", W_TEMPO, 1, 1, false},
    {"pieceSquare.pawn", pieceSquareIndex(PAWN, 0), 64, 8, false},
    {"pieceSquare.knight", pieceSquareIndex(KNIGHT, 0), 64, 8, false},
    {"pieceSquare.bishop", pieceSquareIndex(BISHOP, 0), 64, 8, false},
    {"pieceSquare.rook", pieceSquareIndex(ROOK, 0), 64, 8, false},
    {"pieceSquare.queen", pieceSquareIndex(QUEEN, 0), 64, 8, false},
    {"pieceSquare.king", pieceSquareIndex(KING, 0), 64, 8, false},
    {"passedPawn", W_PASSED_PAWN, 8, 8, false},
    {"doubledPawn", W_DOUBLED_PAWN, 1, 1, false},
    {"isolatedPawn", W_ISOLATED_PAWN, 1, 1, false},
    {"backwardPawn", W_BACKWARD_PAWN, 1, 1, false},
    {"blockedPawn", W_BLOCKED_PAWN, 1, 1, false},
    {"blockedKnight", W_BLOCKED_KNIGHT, 1, 1, false},
    {"blockedBishop", W_BLOCKED_BISHOP, 1, 1, false},
    {"blockedRook", W_BLOCKED_ROOK, 1, 1, false},
    {"mobility.knight", W_MOBILITY_KNIGHT, 9, 8, false},
    {"mobility.bishop", W_MOBILITY_BISHOP, 14, 8, false},
    {"mobility.rook", W_MOBILITY_ROOK, 15, 8, false},
    {"mobility.queen", W_MOBILITY_QUEEN, 28, 8, false},
    {"knightOutpost", W_KNIGHT_OUTPOST, 64, 8, false},
    {"rookOpenFile", W_ROOK_OPEN_FILE, 1, 1, false},
    {"rookSemiOpenFile", W_ROOK_SEMI_OPEN_FILE, 1, 1, false},
    {"rookOn7th", W_ROOK_ON_7TH, 1, 1, false},
    {"queenOn7th", W_QUEEN_ON_7TH, 1, 1, false},
    {"earlyQueenMove", W_EARLY_QUEEN_MOVE, 1, 1, false},
    {"missingPawnShield", W_MISSING_PAWN_SHIELD, 8, 8, true},
    {"kingAttack", W_KING_ATTACK, 32, 8, true},
    {"uncastledKing", W_UNCASTLED_KING, 1, 1, true},
    {"passedKingDistance", W_PASSED_KING_DISTANCE, 1, 1, false},
    {"threatByPawn", W_THREAT_BY_PAWN, 8, 8, false},
    {"threatByMinor", W_THREAT_BY_MINOR, 8, 8, false},
    {"hangingPiece", W_HANGING_PIECE, 1, 1, false},
};
// Taken from the array itself, so a row added above is counted without a second edit.
const int weightGroupCount = int(sizeof weightGroups / sizeof weightGroups[0]);

// Both colours get the same positive values, each from its own side's view.
void initPieceSquareTables(const EvalWeights& weights) {
    for (int t = PAWN; t <= KING; t++) {
        for (int s = 0; s < 64; s++) {
            const i32* w = weights[pieceSquareIndex(t, s)];
            // s ^ 56 flips the rank and keeps the file, so white on e4 (28) and black on e5 (36)
            // share one weight.
            pieceSquareMiddlegame[WHITE][t][s] = pieceSquareMiddlegame[BLACK][t][s ^ 56] = w[MG];
            pieceSquareEndgame[WHITE][t][s] = pieceSquareEndgame[BLACK][t][s ^ 56] = w[EG];
        }
    }
}
