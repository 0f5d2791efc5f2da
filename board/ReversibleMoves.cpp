// A cuckoo hash of the reversible moves: two slots per key, so a lookup reads
// at most two entries.
#include "board/ReversibleMoves.h"

#include <utility>

#include "board/BitBoards.h"
#include "board/Zobrist.h"

namespace {

constexpr int SLOT_BITS = 13;
constexpr u32 SLOT_MASK = (1u << SLOT_BITS) - 1;
ReversibleMove slots[1u << SLOT_BITS];
constexpr int MAX_KICKS = 1 << SLOT_BITS;

inline u32 firstSlot(u64 key) { return u32(key) & SLOT_MASK; }
inline u32 secondSlot(u64 key) { return u32(key >> 16) & SLOT_MASK; }

u64 attacksFrom(int type, int square) {
    switch (type) {
    case KNIGHT: return bbKnightAttack[square];
    case BISHOP: return bbBishopRays[square];
    case ROOK: return bbRookRays[square];
    case QUEEN: return bbBishopRays[square] | bbRookRays[square];
    default: return bbKingAttack[square];
    }
}

u64 crossedSquares(int type, int a, int b) {
    if (type == KNIGHT || type == KING) return 0;
    const u64 aBB = 1ULL << a, bBB = 1ULL << b;
    if (bbBishopRays[a] & bBB) return BishopAttack(a, bBB) & BishopAttack(b, aBB);
    return RookAttack(a, bBB) & RookAttack(b, aBB);
}

}  // namespace

void initReversibleMoves() {
    for (auto& s : slots) s = ReversibleMove();
    for (int color = 0; color < 2; color++)
        for (int type = KNIGHT; type <= KING; type++)
            for (int a = 0; a < 64; a++)
                for (int b = a + 1; b < 64; b++) {
                    if (!(attacksFrom(type, a) & (1ULL << b))) continue;
                    ReversibleMove m;
                    m.keyChange = hashKeyPiece[hashPieceIndex(type, color, a)] ^
                                  hashKeyPiece[hashPieceIndex(type, color, b)] ^ hashKeySide;
                    m.between = crossedSquares(type, a, b);
                    m.type = u8(type);
                    m.color = u8(color);
                    m.from = u8(a);
                    m.to = u8(b);
                    // Cuckoo insertion: the newcomer takes its slot, the one
                    // there moves to its other slot, until a slot is free.
                    // (Bounded: were the keys ever to cycle, the last one
                    // displaced would only go unrecognised.)
                    u32 i = firstSlot(m.keyChange);
                    for (int kick = 0; kick < MAX_KICKS && m.keyChange != 0; kick++) {
                        std::swap(slots[i], m);
                        i = i == firstSlot(m.keyChange) ? secondSlot(m.keyChange) : firstSlot(m.keyChange);
                    }
                }
}

const ReversibleMove* findReversibleMove(u64 keyChange) {
    const ReversibleMove* s = &slots[firstSlot(keyChange)];
    if (s->keyChange == keyChange) return s;
    s = &slots[secondSlot(keyChange)];
    return s->keyChange == keyChange ? s : nullptr;
}

int reversibleMovesStored() {
    int n = 0;
    for (const auto& s : slots) n += s.keyChange != 0;
    return n;
}
