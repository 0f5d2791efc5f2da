#pragma once
// Correction history by pawn structure: how far searches of nodes with the
// same pawns came out above or below their static evaluation. The
// evaluation misjudges some structures the same way in every position that
// has them (a blockade, a weak complex); the search learns that bias as it
// goes and adds it to the evaluation of the next node with those pawns.
#include "board/ChessBoardNode.h"
#include "search/SearchParameters.h"

class CorrectionHistory {
public:
    void clear();
    // The static evaluation `raw` of node `n` (side to move's view), corrected.
    int corrected(const ChessBoardNode& n, int raw) const;
    // A search `depthPlies` deep at node `n` proved `score` (side to move's
    // view) where the evaluation said `raw`: the entry moves toward the
    // difference, the more the deeper the search.
    void update(const ChessBoardNode& n, int depthPlies, int raw, int score);
    // The entry of `n`, in CORRECTION_GRAIN units of a centipawn.
    int entry(const ChessBoardNode& n) const { return entries[n.side][slot(n)]; }

private:
    static unsigned slot(const ChessBoardNode& n);
    i16 entries[2][SearchParameters::CORRECTION_ENTRIES];
};
