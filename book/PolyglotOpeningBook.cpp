/*
 * Turns the engine's position into a Polyglot key, keeps the book entries that match a legal move,
 * and draws one by weight. drawMove picks from the list legalMoves builds, so an illegal book move
 * is never drawn.
 */
#include "book/PolyglotOpeningBook.h"

#include <algorithm>
#include <cstdlib>

#include "book/PolyglotKey.h"
#include "engine/ChessBoard.h"

std::vector<ChessOpeningBookMove> PolyglotOpeningBook::legalMoves(ChessBoard& engine) {
    std::vector<ChessOpeningBookMove> legal;
    const u64 key = polyglotKey(engine.node);
    const PolyglotEntry* first = book.begin(key);
    const PolyglotEntry* last = book.end(key);
    if (first == last) return legal;
    ChessMove moves[MAX_LIST_MOVES];
    const u32 count = engine.legalMoves(moves);
    // Legal moves are encoded rather than entries decoded, so castling e1g1 meets the book's e1h1
    // without a special case.
    for (const PolyglotEntry* e = first; e != last; e++)
        for (u32 j = 0; j < count; j++)
            if (polyglotMoveCode(moves[j]) == e->move) {
                ChessOpeningBookMove entry;
                entry.move = moves[j];
                entry.weight = e->weight;
                legal.push_back(entry);
                break;
            }
    // Stable, so equal weights keep the book's order.
    std::stable_sort(legal.begin(), legal.end(),
                     [](const ChessOpeningBookMove& a, const ChessOpeningBookMove& b) { return a.weight > b.weight; });
    return legal;
}

ChessMove PolyglotOpeningBook::drawMove(ChessBoard& engine) {
    const std::vector<ChessOpeningBookMove> moves = legalMoves(engine);
    if (moves.empty()) return ChessMove();
    u64 total = 0;
    for (const ChessOpeningBookMove& m : moves) total += m.weight;
    // All weights 0: drawn uniformly, as if each weighed 1.
    const bool uniform = total == 0;
    if (uniform) total = moves.size();
    u64 r = static_cast<u64>(std::rand()) % total;
    for (const ChessOpeningBookMove& m : moves) {
        const u64 weight = uniform ? 1 : m.weight;
        // Weights 3 and 1: r of 0 to 2 takes the first move, 3 drops to 0 and takes the second.
        if (r < weight) return m.move;
        r -= weight;
    }
    return moves.front().move;
}
