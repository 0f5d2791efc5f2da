#pragma once
// Correction history: how far searches came out above or below their static
// evaluation, kept by the parts of a position the evaluation tends to
// misjudge the same way wherever they occur: the pawn structure (a blockade,
// a weak complex), and each side's pieces on their squares (a badly placed
// piece, an attack the network underrates). The search learns these biases
// as it goes and adds them to the evaluation of the next node that has
// those parts.
#include "board/ChessBoardNode.h"
#include "search/SearchParameters.h"

class CorrectionHistory {
public:
    // What a position's entries are chosen by, one table each.
    enum Part { PAWNS, WHITE_PIECES, BLACK_PIECES, PARTS };

    void clear();
    // The static evaluation `raw` of node `n` (side to move's view), with
    // the sum of its entries added, at most CORRECTION_LIMIT_CP either way.
    int corrected(const ChessBoardNode& n, int raw) const;
    // A search `depthPlies` deep at node `n` proved `score` (side to move's
    // view) where the evaluation said `raw`: every entry of the node moves
    // by a share of what the corrected value missed, the more the deeper the
    // search.
    void update(const ChessBoardNode& n, int depthPlies, int raw, int score);
    // The node's entry in one table, in CORRECTION_GRAIN units of a centipawn.
    int entry(const ChessBoardNode& n, Part part) const { return entries[part][n.side][slot(n, part)]; }

private:
    static unsigned slot(const ChessBoardNode& n, Part part);
    static void slotsOf(const ChessBoardNode& n, unsigned (&slots)[PARTS]);
    // The sum of the entries at `slots`, in centipawns, within the limit.
    int correction(const ChessBoardNode& n, const unsigned (&slots)[PARTS]) const;
    // By part, side to move and slot.
    i16 entries[PARTS][2][SearchParameters::CORRECTION_ENTRIES];
};
