#pragma once
// The network's accumulators along the line being searched, one entry per
// ply. Making a move records what it changed (onMove); the accumulators are
// brought up to date only when a value is asked for (evaluate), from the
// nearest ply whose accumulators are computed, or from scratch when no
// parent is valid (the root, another position, another network). Each entry
// keeps the position key it was made for, checked against the node's undo
// record, so that a move made without onMove costs a refresh, never a wrong
// value. Owned by one search worker; nothing is allocated after construction.
#include <memory>

#include "board/BoardLimits.h"
#include "board/ChessBoardNode.h"
#include "eval/Network.h"

namespace nnue {

struct PieceChange {
    u8 color, type, square;
};

// What one move changes on the board: at most two pieces leave a square
// (mover, captured; or king and rook) and two arrive (mover or its
// promotion; or king and rook). A null move changes nothing.
struct DirtyPieces {
    u8 removedCount = 0, addedCount = 0;
    PieceChange removed[2] = {};
    PieceChange added[2] = {};
};

// The changes of `move`, just made on `node` (the mover is node.xside).
DirtyPieces dirtyPieces(const ChessBoardNode& node, ChessMove move);

// The network's value of `node` from scratch, in centipawns from the side to move's view.
int evaluateFull(const Network& net, const ChessBoardNode& node);

class AccumulatorStack {
public:
    AccumulatorStack();
    ~AccumulatorStack();
    AccumulatorStack(const AccumulatorStack&) = delete;
    AccumulatorStack& operator=(const AccumulatorStack&) = delete;

    // The network to evaluate with; a new one (or none) forgets every entry.
    void setNetwork(const Network* net);
    const Network* network() const { return net; }
    // Forgets every entry (a new search, a position set up anew).
    void invalidate();
    // `move` was just made on `node`, reaching `ply` (1..).
    void onMove(int ply, const ChessBoardNode& node, ChessMove move);
    // A null move was just made on `node`, reaching `ply`.
    void onNullMove(int ply, const ChessBoardNode& node);
    // The value of `node`, reached at `ply`, from the side to move's view.
    int evaluate(int ply, const ChessBoardNode& node);

    // Counters for the tests: full refreshes and incremental updates done.
    u64 refreshes = 0, updates = 0;
    // For the tests: every value is checked against a full refresh, and the
    // differences counted.
    bool verify = false;
    u64 mismatches = 0;

private:
    struct Entry;
    // Entries for plies 0..MAX_PLY, and one more for positions deeper than that.
    static constexpr int ENTRIES = MAX_PLY + 2;
    std::unique_ptr<Entry[]> entries;
    const Network* net = nullptr;
    void refresh(Entry& e, const ChessBoardNode& node);
    void update(const Entry& parent, Entry& e);
    int output(const Entry& e, int side) const;
};

}  // namespace nnue
