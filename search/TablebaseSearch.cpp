// What the search makes of the tablebases: the scores of their results,
// the root moves they allow, and the count of positions found in them.
#include "search/HelperWorkers.h"
#include "search/SearchHelpers.h"
#include "search/Tablebases.h"

using Tablebases::Wdl;

u64 Search::totalTbHits() const {
    u64 total = tbHits.load(std::memory_order_relaxed);
    for (const auto& h : helpers) total += h->search.tbHits.load(std::memory_order_relaxed);
    return total;
}

void Search::tablebaseScore(int wdl, int ply, int& score, int& bound) const {
    const Wdl result = Wdl(wdl);
    // Without the fifty-move rule a cursed win is a win, a blessed loss a loss.
    const bool win = result == Wdl::WIN || (result == Wdl::CURSED_WIN && !tbSettings.rule50);
    const bool loss = result == Wdl::LOSS || (result == Wdl::BLESSED_LOSS && !tbSettings.rule50);
    if (win) {
        score = TB_WIN_SCORE - ply;
        bound = HASH_LOWER;
    } else if (loss) {
        score = ply - TB_WIN_SCORE;
        bound = HASH_UPPER;
    } else {
        score = result == Wdl::CURSED_WIN ? DRAW_SCORE + TB_CURSED_SCORE
                : result == Wdl::BLESSED_LOSS ? DRAW_SCORE - TB_CURSED_SCORE
                                              : DRAW_SCORE;
        bound = HASH_EXACT;
    }
}

int Search::rankTablebaseRoot(int allowed) {
    const int largest = Tablebases::largest();
    tbPieces = largest < tbSettings.probeLimit ? largest : tbSettings.probeLimit;
    tbRootScore = NO_TB_SCORE;
    ChessBoardNode& n = node;
    if (tbPieces == 0 || n.castle != 0 || popCount(n.bbOccupied) > tbPieces) return allowed;

    ChessMove moves[MAX_LIST_MOVES];
    int count = 0;
    for (u32 i = 0; i < rootMoveCount; i++) {
        const ChessMove m = rootMoves[i].move;
        if (!rootMoveSkipped(m) && isLegalMove(n, m)) moves[count++] = m;
    }
    const Tablebases::RootRanking ranking = Tablebases::rankRootMoves(n, moves, count);
    if (ranking.kept == 0) return allowed;
    countTbHit();
    int bound;
    tablebaseScore(int(ranking.wdl), 0, tbRootScore, bound);
    // The search chooses among the moves that keep the best result.
    for (int i = 0; i < ranking.kept; i++) limits.searchMoves[i] = moves[i];
    limits.searchMoveCount = u32(ranking.kept);
    return ranking.kept;
}
