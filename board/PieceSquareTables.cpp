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

// Black's values, stored by square. The white half mirrors them by rank.
i32 piece_square_table_middlegame[2][8][64] = {
    {
        {},  // empty
        {
            // pawn; a1..h1 first, so black's own back rank comes last
            0, 0, 0, 0, 0, 0, 0, 0,  // rank 1
            0, 0, 0, 0, 0, 0, 0, 0,  // rank 2
            0, 0, 0, 0, 0, 0, 0, 0,  // rank 3
            0, 0, 0, 0, 0, 0, 0, 0,  // rank 4
            -4, -2, -2, 12, 12, -2, -2, -4,  // rank 5
            -2, -1, -1, 10, 10, -1, -1, -2,  // rank 6
            0, 0, 0, -10, -10, 0, 0, 0,  // rank 7
            0, 0, 0, 0, 0, 0, 0, 0,  // rank 8
        },
        {
            // knight; a1..h1 first, so black's own back rank comes last
            -40, -24, -20, -20, -20, -20, -24, -40,  // rank 1
            -24, -8, 0, 0, 0, 0, -8, -24,  // rank 2
            -20, 2, 2, 2, 2, 2, 2, -20,  // rank 3
            -20, 2, 4, 4, 4, 4, 2, -20,  // rank 4
            -20, 2, 8, 8, 8, 8, 2, -20,  // rank 5
            -20, 2, 8, 8, 8, 8, 2, -20,  // rank 6
            -24, -8, 4, 4, 4, 4, -8, -24,  // rank 7
            -40, -24, -20, -20, -20, -20, -24, -40,  // rank 8
        },
        {
            // bishop; a1..h1 first, so black's own back rank comes last
            -40, -8, -8, -8, -8, -8, -8, -40,  // rank 1
            -8, 0, 0, 0, 0, 0, 0, -8,  // rank 2
            -8, 2, 2, 2, 2, 2, 2, -8,  // rank 3
            -8, 2, 4, 4, 4, 4, 2, -8,  // rank 4
            -8, 2, 6, 8, 8, 6, 2, -8,  // rank 5
            -8, 2, 6, 8, 8, 6, 2, -8,  // rank 6
            -8, 8, 4, 4, 4, 4, 8, -8,  // rank 7
            -40, -8, -8, -8, -8, -8, -8, -40,  // rank 8
        },
        {
            // rook; a1..h1 first, so black's own back rank comes last
            -4, -2, -1, 0, 0, -1, -2, -4,  // rank 1
            -4, -2, -1, 0, 0, -1, -2, -4,  // rank 2
            -4, -2, -1, 0, 0, -1, -2, -4,  // rank 3
            -4, -2, -1, 0, 0, -1, -2, -4,  // rank 4
            -4, -2, -1, 0, 0, -1, -2, -4,  // rank 5
            -4, -2, -1, 0, 0, -1, -2, -4,  // rank 6
            -4, -2, -1, 0, 0, -1, -2, -4,  // rank 7
            -4, -2, -1, 0, 0, -1, -2, -4,  // rank 8
        },
        {},  // queen
        {
            // king; a1..h1 first, so black's own back rank comes last
            -32, -32, -32, -32, -32, -32, -32, -32,  // rank 1
            -32, -32, -32, -32, -32, -32, -32, -32,  // rank 2
            -32, -32, -32, -32, -32, -32, -32, -32,  // rank 3
            -32, -32, -32, -32, -32, -32, -32, -32,  // rank 4
            -32, -32, -32, -32, -32, -32, -32, -32,  // rank 5
            -32, -32, -32, -32, -32, -32, -32, -32,  // rank 6
            -16, -16, -16, -16, -16, -16, -16, -16,  // rank 7
            -8, 32, 32, -8, 0, -8, 32, -8,  // rank 8
        },
        {},  // unused
    },
    {},  // white: filled by initPieceSquareTables()
};

i32 piece_square_table_endgame[2][8][64] = {
    {
        {},  // empty
        {},  // pawn
        {
            // knight; a1..h1 first, so black's own back rank comes last
            -40, -16, -8, -8, -8, -8, -16, -40,  // rank 1
            -16, 0, 2, 2, 2, 2, 0, -16,  // rank 2
            -8, 2, 2, 4, 4, 2, 2, -8,  // rank 3
            -8, 2, 4, 8, 8, 4, 2, -8,  // rank 4
            -8, 2, 4, 8, 8, 4, 2, -8,  // rank 5
            -8, 2, 2, 4, 4, 2, 2, -8,  // rank 6
            -16, 0, 2, 2, 2, 2, 0, -16,  // rank 7
            -40, -16, -8, -8, -8, -8, -16, -40,  // rank 8
        },
        {
            // bishop; a1..h1 first, so black's own back rank comes last
            -40, -16, -8, -8, -8, -8, -16, -40,  // rank 1
            -16, 0, 2, 2, 2, 2, 0, -16,  // rank 2
            -8, 2, 2, 4, 4, 2, 2, -8,  // rank 3
            -8, 2, 4, 8, 8, 4, 2, -8,  // rank 4
            -8, 2, 4, 8, 8, 4, 2, -8,  // rank 5
            -8, 2, 2, 4, 4, 2, 2, -8,  // rank 6
            -16, 0, 2, 2, 2, 2, 0, -16,  // rank 7
            -40, -16, -8, -8, -8, -8, -16, -40,  // rank 8
        },
        {},  // rook
        {
            // queen; a1..h1 first, so black's own back rank comes last
            -32, -16, -2, -2, -2, -2, -16, -32,  // rank 1
            -16, 0, 8, 8, 8, 8, 0, -16,  // rank 2
            -2, 8, 10, 12, 12, 10, 8, -2,  // rank 3
            -2, 8, 12, 16, 16, 12, 8, -2,  // rank 4
            -2, 8, 12, 16, 16, 12, 8, -2,  // rank 5
            -2, 8, 10, 12, 12, 10, 8, -2,  // rank 6
            -16, 0, 8, 8, 8, 8, 0, -16,  // rank 7
            -32, -16, -2, -2, -2, -2, -16, -32,  // rank 8
        },
        {
            // king; a1..h1 first, so black's own back rank comes last
            -50, -30, -30, -30, -30, -30, -30, -50,  // rank 1
            -30, 0, 0, 0, 0, 0, 0, -30,  // rank 2
            -30, 0, 16, 16, 16, 16, 0, -30,  // rank 3
            -30, 0, 16, 32, 32, 16, 0, -30,  // rank 4
            -30, 0, 16, 32, 32, 16, 0, -30,  // rank 5
            -30, 0, 16, 16, 16, 16, 0, -30,  // rank 6
            -30, 0, 0, 0, 0, 0, 0, -30,  // rank 7
            -50, -30, -30, -30, -30, -30, -30, -50,  // rank 8
        },
        {},  // unused
    },
    {},  // white: filled by initPieceSquareTables()
};

void initPieceSquareTables() {
    for (int t = 0; t < 8; t++) {
        for (int s = 0; s < 64; s++) {
            piece_square_table_middlegame[WHITE][t][s] = piece_square_table_middlegame[BLACK][t][s ^ 56];
            piece_square_table_endgame[WHITE][t][s] = piece_square_table_endgame[BLACK][t][s ^ 56];
        }
    }
}
