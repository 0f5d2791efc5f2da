/*
 * Spot-checks the piece letter tables, with upper case for White in FEN.
 */
#include <gtest/gtest.h>

#include "board/ChessTypes.h"

TEST(ChessTypes, LetterTables) {
    EXPECT_EQ(PieceName[KNIGHT], 'N');
    EXPECT_EQ(pieceName[QUEEN], 'q');
    EXPECT_EQ(txtPieceFen[WHITE][KING], 'K');
    EXPECT_EQ(txtPieceFen[BLACK][PAWN], 'p');
}
