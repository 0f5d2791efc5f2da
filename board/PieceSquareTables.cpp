#include "board/PieceSquareTables.h"

const i32 PieceCaptureValue[8] = {0, 100, 325, 325, 500, 975, 0, 0};
const i32 PieceGamePhaseValue[8] = {0, 0, 1, 1, 2, 4, 0, 0};
const i32 GamePhaseValue[32] = {3, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1,
                                1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// One 4-bit counter per colour and piece type: black from bit 0, white from bit 32.
const u64 matCountMask[2][8] = {
    {0, 0x1ULL, 0x10ULL, 0x100ULL, 0x1000ULL, 0x10000ULL, 0, 0},
    {0, 0x1ULL << 32, 0x10ULL << 32, 0x100ULL << 32, 0x1000ULL << 32, 0x10000ULL << 32, 0, 0},
};

// Filled from the evaluation's weights before the first position is set up.
i32 pieceSquareMiddlegame[2][8][64];
i32 pieceSquareEndgame[2][8][64];
