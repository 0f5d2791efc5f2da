/*
 * Values positions with the network while putting off the summing of its feature rows. The move
 * hooks only stamp a ply's entry with the new position's key and its piece changes. When a value
 * is wanted, evaluate walks back from that ply to a computed entry, comparing keys with the node's
 * undo records, and replays the changes forward; if the walk fails it sums every piece on the
 * board. The hooks must run after the move is made on the node, since they read the new key and
 * take the mover from xside.
 */
#include "eval/Accumulator.h"

#include <cstring>

#include "board/BitCount.h"
#include "eval/NetworkKernels.h"

namespace nnue {

// acc holds usable sums only while computed is set. dirty is relative to the entry one ply
// earlier, so it means nothing without that parent.
struct AccumulatorStack::Entry {
    alignas(64) i16 acc[2][MAX_HIDDEN];
    u64 key = 0;
    bool computed = false;
    DirtyPieces dirty;
};

namespace {

// The square of the pawn an en-passant capture onto `to` takes: one rank behind `to`, seen from the mover.
constexpr u32 enPassantVictim(u32 to, u32 mover) { return mover == WHITE ? to - 8 : to + 8; }

// Each perspective starts from the biases and gains one row per piece, kings included. popLsb
// empties a local copy of the bitboard, so the node stays unchanged.
void refreshInto(const Network& net, const ChessBoardNode& node, i16 (*acc)[MAX_HIDDEN]) {
    const int h = net.hidden;
    for (int p = BLACK; p <= WHITE; p++) {
        std::memcpy(acc[p], net.featureBias.data(), sizeof(i16) * std::size_t(h));
        for (int c = BLACK; c <= WHITE; c++)
            for (int t = PAWN; t <= KING; t++) {
                u64 pieces = node.bbPiece[c][t];
                while (pieces) addRow(acc[p], net.featureRow(featureIndex(p, c, t, popLsb(pieces))), h);
            }
    }
}

// The side to move's half goes first, which is what makes the result its own view; side ^ 1 picks
// the other half.
int outputOf(const Network& net, const i16 (*acc)[MAX_HIDDEN], int side) {
    return outputToCentipawns(outputSum(acc[side], acc[side ^ 1], net.outputWeights.data(), net.hidden),
                              net.outputBias);
}

}  // namespace

DirtyPieces dirtyPieces(const ChessBoardNode& node, ChessMove move) {
    DirtyPieces d;
    const u8 mover = u8(node.xside), other = u8(node.side);
    if (move.castleFlag()) {
        // King and rook may land on each other's squares (Chess960): both
        // leave first, then both arrive, so the order never matters.
        const CastleRule& rule = node.castling[mover][castleSideOf(move)];
        d.removed[d.removedCount++] = {mover, u8(KING), u8(rule.kingFrom)};
        d.removed[d.removedCount++] = {mover, u8(ROOK), u8(rule.rookSquare)};
        d.added[d.addedCount++] = {mover, u8(KING), u8(rule.kingTo)};
        d.added[d.addedCount++] = {mover, u8(ROOK), u8(rule.rookTo)};
        return d;
    }
    d.removed[d.removedCount++] = {mover, u8(move.piece()), u8(move.from())};
    // The captured piece leaves the destination, except en passant: a white pawn going from 36 to
    // 43 removes the pawn on 43 - 8 = 35.
    if (move.capture()) {
        const u32 square = move.enPassantFlag() ? enPassantVictim(move.to(), mover) : move.to();
        d.removed[d.removedCount++] = {other, u8(move.capture()), u8(square)};
    }
    // On promotion the pawn leaves and the new piece arrives, so the two rows differ in type as
    // well as square.
    d.added[d.addedCount++] = {mover, u8(move.promotion() ? move.promotion() : move.piece()), u8(move.to())};
    return d;
}

int evaluateFull(const Network& net, const ChessBoardNode& node) {
    alignas(64) i16 acc[2][MAX_HIDDEN];
    refreshInto(net, node, acc);
    return outputOf(net, acc, int(node.side));
}

AccumulatorStack::AccumulatorStack() : entries(new Entry[ENTRIES]) {}
// Defined here because unique_ptr needs the complete Entry type to delete the array.
AccumulatorStack::~AccumulatorStack() = default;

void AccumulatorStack::setNetwork(const Network* network) {
    // Keys depend on the position and not on the network, so sums from the old weights would still
    // match and must be dropped.
    if (network != net) invalidate();
    net = network;
}

void AccumulatorStack::invalidate() {
    for (int i = 0; i < ENTRIES; i++) entries[i].computed = false;
}

void AccumulatorStack::onMove(int ply, const ChessBoardNode& node, ChessMove move) {
    // Ply 0 has no parent to update from, and the entry past MAX_PLY is kept as evaluate's spare.
    if (ply <= 0 || ply > MAX_PLY) return;
    Entry& e = entries[ply];
    e.key = node.hashKey;
    e.computed = false;
    e.dirty = dirtyPieces(node, move);
}

void AccumulatorStack::onNullMove(int ply, const ChessBoardNode& node) {
    if (ply <= 0 || ply > MAX_PLY) return;
    Entry& e = entries[ply];
    e.key = node.hashKey;
    e.computed = false;
    // With no changes the update carries the parent's sums over; only the order of the halves in
    // outputOf changes.
    e.dirty = DirtyPieces{};
}

void AccumulatorStack::refresh(Entry& e, const ChessBoardNode& node) {
    refreshInto(*net, node, e.acc);
    e.key = node.hashKey;
    e.computed = true;
    refreshes++;
}

// Writes the child from the parent's sums and leaves the parent intact, so taking a move back
// needs no work here and sibling moves can start from the same parent.
void AccumulatorStack::update(const Entry& parent, Entry& e) {
    const int h = net->hidden;
    const DirtyPieces& d = e.dirty;
    for (int p = BLACK; p <= WHITE; p++) {
        const i16* add[MAX_ROWS_PER_UPDATE];
        const i16* sub[MAX_ROWS_PER_UPDATE];
        for (int i = 0; i < d.addedCount; i++)
            add[i] = net->featureRow(featureIndex(p, d.added[i].color, d.added[i].type, d.added[i].square));
        for (int i = 0; i < d.removedCount; i++)
            sub[i] = net->featureRow(featureIndex(p, d.removed[i].color, d.removed[i].type, d.removed[i].square));
        updateAccumulator(parent.acc[p], e.acc[p], add, d.addedCount, sub, d.removedCount, h);
    }
    e.computed = true;
    updates++;
}

int AccumulatorStack::evaluate(int ply, const ChessBoardNode& node) {
    if (!net) return 0;
    if (ply < 0 || ply > MAX_PLY) {
        Entry& spare = entries[ENTRIES - 1];
        refresh(spare, node);
        return outputOf(*net, spare.acc, int(node.side));
    }
    // Back to the nearest computed ply of this very line: every entry on the
    // way must carry the key the node's undo record has for its ply.
    Entry& target = entries[ply];
    for (int j = ply;; j--) {
        // An undo record holds the key from before its move: at ply 5 with undoCount 12, entry 3
        // is compared with undo[10]. Going back further than the records reach counts as a
        // mismatch.
        const u32 back = u32(ply - j);
        const bool known = back == 0 || back <= node.undoCount;
        const u64 key = back == 0 ? node.hashKey : known ? node.undo[node.undoCount - back].hashKey : 0;
        if (!known || entries[j].key != key) {
            refresh(target, node);
            break;
        }
        if (entries[j].computed) {
            // Must run upwards, as each update reads the entry before it: with ply 3 computed and
            // 5 wanted, 4 is filled first, then 5.
            for (int k = j + 1; k <= ply; k++) update(entries[k - 1], entries[k]);
            break;
        }
        if (j == 0) {
            refresh(target, node);
            break;
        }
    }
    const int value = outputOf(*net, target.acc, int(node.side));
    if (verify && value != evaluateFull(*net, node)) [[unlikely]]
        mismatches++;
    return value;
}

}  // namespace nnue
