/*
 * Builds the attack tables that move code reads: steppers' targets per square, sliders'
 * empty-board rays, the line joining two squares, and the magic tables for sliders with blockers.
 * A plain ray walk computes every slider set, and the magic tables only store its results under a
 * hashed index, so the walk defines what a lookup must return. initBitBoards fills everything in
 * one run and must finish before the first lookup, since the tables are plain globals without
 * locking and hold zeros until then.
 */
#include "board/BitBoards.h"

#include "board/ReversibleMoves.h"

#include <cstring>

u64 bbMask[64];
u64 bbPawnAttack[2][64];
u64 bbKnightAttack[64];
u64 bbKingAttack[64];
u8 direction[64][64];
u64 bbBishopRays[64];
u64 bbRookRays[64];
MagicData magicBishopData[64];
MagicData magicRookData[64];
// Squares share this array in blocks of 2^bits entries, bits being the number of squares in the
// relevant mask. The 64 block sizes add up exactly to the declared size, so a change to the masks
// changes the size needed.
alignas(64) u64 magicTableBishop[MAGIC_BISHOP_ENTRIES];
alignas(64) u64 magicTableRook[MAGIC_ROOK_ENTRIES];

// Constant data, usable before initBitBoards runs. The extern declarations in the header give
// these const arrays external linkage.
const u64 bbFile[8] = {BB_FILE_A,      BB_FILE_A << 1, BB_FILE_A << 2, BB_FILE_A << 3,
                       BB_FILE_A << 4, BB_FILE_A << 5, BB_FILE_A << 6, BB_FILE_A << 7};
// The neighbouring files of each file; the a-file and the h-file have just one, so their entries
// hold a single file.
const u64 bbFileAround[8] = {
    BB_FILE_A << 1,
    BB_FILE_A | (BB_FILE_A << 2),
    (BB_FILE_A << 1) | (BB_FILE_A << 3),
    (BB_FILE_A << 2) | (BB_FILE_A << 4),
    (BB_FILE_A << 3) | (BB_FILE_A << 5),
    (BB_FILE_A << 4) | (BB_FILE_A << 6),
    (BB_FILE_A << 5) | (BB_FILE_A << 7),
    BB_FILE_A << 6,
};

namespace {

// Multipliers found offline by random search; each maps its square's
// occupancy subsets without a destructive collision at the shift 64 - bits.
const u64 bishopMagics[64] = {
    0x849105100a8a0046ULL, 0x408014102060800ULL,  0x90041040489000ULL,   0x20a02000404a8ULL,
    0x600404202c0040a0ULL, 0x8c01100210802300ULL, 0x80140a0104221010ULL, 0x28208200a02020ULL,
    0x1500241990010e00ULL, 0x8001200182020a40ULL, 0x40004101030b0000ULL, 0x8002041042000100ULL,
    0x4010011041020038ULL, 0x10421044000ULL,      0x1500210808020a00ULL, 0x8000088400880520ULL,
    0x405004010040100ULL,  0x1005823210040108ULL, 0x2708008102040011ULL, 0x4048200404009100ULL,
    0x18104101400024ULL,   0x3000601190101ULL,    0x8004803108491000ULL, 0x8014241200820800ULL,
    0x6e080100c3040ULL,    0x501044a11041800ULL,  0x9020300008004045ULL, 0x2208002402c108ULL,
    0x840005802000ULL,     0x400208100a000ULL,    0x18020104612400ULL,   0x1004081010c0101ULL,
    0x202a000400800ULL,    0x308122280100401ULL,  0x2003000c60181ULL,    0x401200800030050ULL,
    0x4200200082080ULL,    0x30808112011f0080ULL, 0x408720404008086ULL,  0xe084010040802c00ULL,
    0x1130884410004080ULL, 0x1010490808006050ULL, 0x20120110000100ULL,   0x2009004208000080ULL,
    0x10108210040cc01ULL,  0x82a000b108410202ULL, 0x809014400808c08ULL,  0x4001880500404300ULL,
    0x400500e210400020ULL, 0x4200888808425001ULL, 0x10090080902144ULL,   0x8000000242120410ULL,
    0x4004106002440000ULL, 0x2084222002022000ULL, 0x42208220084000aULL,  0x5291040880920232ULL,
    0x1000818801302208ULL, 0xa90111012000ULL,     0x20401100880400ULL,   0x1003001180420208ULL,
    0x4000000020042410ULL, 0x4604010424084ULL,    0x208041050010100ULL,  0x1228081024085010ULL,
};

const u64 rookMagics[64] = {
    0x8001d020804000ULL,   0x840002000100840ULL,  0x1900200010400900ULL, 0x880100008000480ULL,
    0x4200100420080200ULL, 0x8100020100080400ULL, 0x200040110886200ULL,  0x200008040220411ULL,
    0x404800084400220ULL,  0x90400650002000ULL,   0x4004801000200288ULL, 0x1081801000811800ULL,
    0x1311000700100800ULL, 0x3000204010008ULL,    0xc011000401006200ULL, 0x24800080004100ULL,
    0x1000208000804002ULL, 0x20c1401000a000ULL,   0x5008220010460280ULL, 0x8510008008008010ULL,
    0x9224008004080081ULL, 0x4006008100800400ULL, 0x8200040010010288ULL, 0x2020001009044ULL,
    0x80208080004001ULL,   0x20002080400081ULL,   0x8040882200104200ULL, 0x2308080080100080ULL,
    0x46040080080280ULL,   0x40080020080ULL,      0x280010a400020821ULL, 0xc0020c0a00214a85ULL,
    0x302c4000800484ULL,   0x8010482000401000ULL, 0x310100880802000ULL,  0x8422000c22001040ULL,
    0x280800400800800ULL,  0x800020080800400ULL,  0x2000100408040ULL,    0xc85205402000091ULL,
    0x810816240008000ULL,  0x481000200241c000ULL, 0xc11004020010012ULL,  0x100080010008080ULL,
    0x103000800050010ULL,  0x2000400808002ULL,    0xc081000600050004ULL, 0x8009000040810002ULL,
    0x4100800040002080ULL, 0x100401000200040ULL,  0x601001020004100ULL,  0x30a0080080100080ULL,
    0x4405000801051100ULL, 0x400800400020080ULL,  0x70100810c1020400ULL, 0x40105081040200ULL,
    0x8200824102006116ULL, 0x300411220860102ULL,  0x802000210a411101ULL, 0x80a5204852120042ULL,
    0xa002001044610802ULL, 0x7000204000801ULL,    0x100830080a010884ULL, 0x828002247008402ULL,
};

// Rank and file steps of the two sliders.
const int rookSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
const int bishopSteps[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

// Rank and file are tested apart because a square number alone would hide a wrap: one step right
// of h1 (7) is 8, which is a2.
bool onBoard(int rank, int file) { return rank >= 0 && rank < 8 && file >= 0 && file < 8; }

// Attacks of a slider, walking each of the four directions until the board ends. The first
// occupied square is included and then stops the ray, whatever its colour, so callers must mask
// out their own pieces. A rook on a1 with a piece on a3 gets a2, a3 and b1 to h1.
u64 rayWalk(int square, u64 occupied, const int (*steps)[2]) {
    u64 result = 0;
    for (int d = 0; d < 4; d++) {
        int r = (square >> 3) + steps[d][0], f = (square & 7) + steps[d][1];
        while (onBoard(r, f)) {
            int s = r * 8 + f;
            result |= 1ULL << s;
            if (occupied & (1ULL << s)) break;
            r += steps[d][0];
            f += steps[d][1];
        }
    }
    return result;
}

// The rays without the square itself and without the edge square closing each ray.
u64 relevantMask(int square, const int (*steps)[2]) {
    u64 result = 0;
    for (int d = 0; d < 4; d++) {
        int r = (square >> 3) + steps[d][0], f = (square & 7) + steps[d][1];
        // Looks one step ahead, so the last square of a ray is left out: a piece there cannot
        // shorten the ray. A rook on a1 keeps a2 to a7 and b1 to g1, 12 squares.
        while (onBoard(r + steps[d][0], f + steps[d][1])) {
            result |= 1ULL << (r * 8 + f);
            r += steps[d][0];
            f += steps[d][1];
        }
    }
    return result;
}

void fillSlider(MagicData* data, u64* table, const u64* magics, const int (*steps)[2]) {
    // 4096 is 2^12, the block size of a rook in a corner, the largest mask of either slider.
    static bool filled[4096];
    u64* next = table;
    for (int sq = 0; sq < 64; sq++) {
        MagicData& m = data[sq];
        m.table = next;
        m.mask = relevantMask(sq, steps);
        m.magic = magics[sq];
        // Keeps the top popcount(mask) bits of the product, so the index always stays inside the
        // square's block. Masks have 5 to 12 squares, which gives shifts from 59 down to 52.
        m.shift = u32(64 - __builtin_popcountll(m.mask));
        std::memset(filled, 0, sizeof filled);
        u64 subset = 0;
        do {
            u64 index = (subset * m.magic) >> m.shift;
            // Two subsets may share an index if their attacks are equal; the first one stored
            // stays. Nothing here compares them, so a replaced multiplier has to be checked
            // against rayWalk.
            if (!filled[index]) {
                filled[index] = true;
                next[index] = rayWalk(sq, subset, steps);
            }
            // Steps through every subset of the mask and returns to 0 after the full mask, hence
            // the test at the end of the loop. With mask 101 in binary the order is 000, 001, 100,
            // 101.
            subset = (subset - m.mask) & m.mask;
        } while (subset);
        next += u64(1) << (64 - m.shift);
    }
}

}  // namespace

// Walks the rays without the magic tables, so it works before they are filled.
u64 BishopAttack(int square, u64 occupied) { return rayWalk(square, occupied, bishopSteps); }
u64 RookAttack(int square, u64 occupied) { return rayWalk(square, occupied, rookSteps); }

void printBitBoard(u64) {}

// Needs only the constants and the ray walk. Clearing first leaves 0 in slots that no subset maps
// to.
void createMagicTable() {
    std::memset(magicTableBishop, 0, sizeof magicTableBishop);
    std::memset(magicTableRook, 0, sizeof magicTableRook);
    fillSlider(magicBishopData, magicTableBishop, bishopMagics, bishopSteps);
    fillSlider(magicRookData, magicTableRook, rookMagics, rookSteps);
}

void initBitBoards() {
    // The loops below OR bits in, so the tables start from zero and a repeated call gives the same
    // result.
    std::memset(bbPawnAttack, 0, sizeof bbPawnAttack);
    std::memset(bbKnightAttack, 0, sizeof bbKnightAttack);
    std::memset(bbKingAttack, 0, sizeof bbKingAttack);
    static const int knightJumps[8][2] = {{2, 1}, {2, -1}, {-2, 1}, {-2, -1}, {1, 2}, {1, -2}, {-1, 2}, {-1, -2}};
    for (int sq = 0; sq < 64; sq++) {
        bbMask[sq] = 1ULL << sq;
        const int r = sq >> 3, f = sq & 7;
        // The rank test keeps the shift below 64, and the file tests stop a capture from wrapping
        // to the other side of the board. A white pawn on e4 (28) attacks d5 (35) and f5 (37).
        if (r < 7) {
            if (f > 0) bbPawnAttack[WHITE][sq] |= 1ULL << (sq + 7);
            if (f < 7) bbPawnAttack[WHITE][sq] |= 1ULL << (sq + 9);
        }
        if (r > 0) {
            if (f > 0) bbPawnAttack[BLACK][sq] |= 1ULL << (sq - 9);
            if (f < 7) bbPawnAttack[BLACK][sq] |= 1ULL << (sq - 7);
        }
        for (const auto& j : knightJumps)
            if (onBoard(r + j[0], f + j[1])) bbKnightAttack[sq] |= 1ULL << ((r + j[0]) * 8 + f + j[1]);
        bbBishopRays[sq] = BishopAttack(sq, 0);
        bbRookRays[sq] = RookAttack(sq, 0);
        for (int dr = -1; dr <= 1; dr++)
            for (int df = -1; df <= 1; df++)
                if ((dr || df) && onBoard(r + dr, f + df)) bbKingAttack[sq] |= 1ULL << ((r + dr) * 8 + f + df);
    }
    // Classifies each pair by geometry alone, regardless of pieces between, and the result is the
    // same in both orders. From a1 to c3 both differences are 2, so the pair lies on a diagonal;
    // a1 to b3 shares no line.
    for (int a = 0; a < 64; a++) {
        for (int b = 0; b < 64; b++) {
            const int dr = (b >> 3) - (a >> 3), df = (b & 7) - (a & 7);
            // Equal squares are tested first, because their zero file difference would otherwise
            // count as a shared file.
            u8 kind = LINE_NONE;
            if (a == b) kind = LINE_NONE;
            else if (df == 0) kind = LINE_FILE;
            else if (dr == 0) kind = LINE_RANK;
            else if (dr == df) kind = LINE_DIAGONAL;
            else if (dr == -df) kind = LINE_ANTIDIAGONAL;
            direction[a][b] = kind;
        }
    }
    createMagicTable();
    // Built from the rays above, so filled with them.
    initReversibleMoves();
}
