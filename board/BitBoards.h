#pragma once
// Attack tables filled once at start-up, and the magic lookup of sliding
// attacks. Nothing writes these tables after initBitBoards().
#include "board/ChessTypes.h"

// One square's lookup record; the four fields sit together so a lookup touches
// one cache line before the attack table itself.
struct MagicData {
    const u64* table;
    u64 mask;
    u64 magic;
    u32 shift;
};

constexpr int MAGIC_BISHOP_ENTRIES = 5248;
constexpr int MAGIC_ROOK_ENTRIES = 102400;

// Line kinds stored in direction[][].
enum LineKind : u8 { LINE_NONE = 0, LINE_FILE = 1, LINE_RANK = 2, LINE_DIAGONAL = 3, LINE_ANTIDIAGONAL = 4 };

extern u64 bbMask[64];
extern u64 bbPawnAttack[2][64];
extern u64 bbKnightAttack[64];
extern u64 bbKingAttack[64];
extern u8 direction[64][64];
extern u64 bbBishopRays[64];  // bishop attacks on an empty board
extern u64 bbRookRays[64];    // rook attacks on an empty board
extern MagicData magicBishopData[64];
extern MagicData magicRookData[64];
extern u64 magicTableBishop[MAGIC_BISHOP_ENTRIES];
extern u64 magicTableRook[MAGIC_ROOK_ENTRIES];
extern const u64 bbFile[8];
extern const u64 bbFileAround[8];

constexpr u64 BB_FILE_A = 0x0101010101010101ULL;
constexpr u64 BB_FILE_H = 0x8080808080808080ULL;
constexpr u64 BB_RANK_1 = 0xffULL;
constexpr u64 BB_RANK_2 = 0xff00ULL;
constexpr u64 BB_RANK_3 = 0xff0000ULL;
constexpr u64 BB_RANK_4 = 0xff000000ULL;
constexpr u64 BB_RANK_5 = 0xff00000000ULL;
constexpr u64 BB_RANK_6 = 0xff0000000000ULL;
constexpr u64 BB_RANK_7 = 0xff000000000000ULL;
constexpr u64 BB_RANK_8 = 0xff00000000000000ULL;

void initBitBoards();
void createMagicTable();

// Reference ray walks: slow, used to build and to check the magic tables.
u64 BishopAttack(int square, u64 occupied);
u64 RookAttack(int square, u64 occupied);

void printBitBoard(u64 bb);

inline u64 bishopMagicAttack(unsigned square, u64 occupied) {
    const MagicData& m = magicBishopData[square];
    return m.table[((occupied & m.mask) * m.magic) >> m.shift];
}

inline u64 rookMagicAttack(unsigned square, u64 occupied) {
    const MagicData& m = magicRookData[square];
    return m.table[((occupied & m.mask) * m.magic) >> m.shift];
}

inline u64 queenMagicAttack(unsigned square, u64 occupied) {
    return bishopMagicAttack(square, occupied) | rookMagicAttack(square, occupied);
}
