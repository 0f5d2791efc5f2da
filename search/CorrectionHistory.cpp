#include "search/CorrectionHistory.h"

#include <cstring>

namespace SP = SearchParameters;

static_assert((SP::CORRECTION_ENTRIES & (SP::CORRECTION_ENTRIES - 1)) == 0, "a power of two: slots are masked");
static_assert(SP::CORRECTION_LIMIT_CP * SP::CORRECTION_GRAIN <= 32767, "entries are 16 bits");

namespace {

// Odd multipliers that spread each piece set over the whole word before the sets are mixed.
constexpr u64 SET_MIX[6] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                            0xD6E8FEB86659FD93ull, 0xFF51AFD7ED558CCDull, 0xC4CEB9FE1A85EC53ull};

inline int clampTo(int v, int limit) { return v > limit ? limit : v < -limit ? -limit : v; }

}  // namespace

void CorrectionHistory::clear() { std::memset(entries, 0, sizeof entries); }

unsigned CorrectionHistory::slot(const ChessBoardNode& n, Part part) {
    // The part's piece sets mixed into one number: no incremental key is
    // needed for tables this small, and the multiplies spread neighbouring
    // placements over distant slots.
    u64 k;
    if (part == PAWNS) {
        k = n.bbPiece[WHITE][PAWN] * SET_MIX[0] ^ n.bbPiece[BLACK][PAWN] * SET_MIX[1];
    } else {
        const int colour = part == WHITE_PIECES ? WHITE : BLACK;
        k = 0;
        for (int piece = KNIGHT; piece <= KING; piece++) k ^= n.bbPiece[colour][piece] * SET_MIX[piece - KNIGHT + 1];
    }
    k ^= k >> 29;
    return unsigned(k * 0xBF58476D1CE4E5B9ull >> 40) & (SP::CORRECTION_ENTRIES - 1);
}

int CorrectionHistory::correction(const ChessBoardNode& n, const unsigned (&slots)[PARTS]) const {
    int sum = 0;
    for (int part = 0; part < PARTS; part++) sum += entries[part][n.side][slots[part]];
    return clampTo(sum / SP::CORRECTION_GRAIN, SP::CORRECTION_LIMIT_CP);
}

void CorrectionHistory::slotsOf(const ChessBoardNode& n, unsigned (&slots)[PARTS]) {
    for (int part = 0; part < PARTS; part++) slots[part] = slot(n, Part(part));
}

int CorrectionHistory::corrected(const ChessBoardNode& n, int raw) const {
    unsigned slots[PARTS];
    slotsOf(n, slots);
    return raw + correction(n, slots);
}

void CorrectionHistory::update(const ChessBoardNode& n, int depthPlies, int raw, int score) {
    // The slots are taken once for both the read and the write.
    unsigned slots[PARTS];
    slotsOf(n, slots);
    const int limit = SP::CORRECTION_LIMIT_CP * SP::CORRECTION_GRAIN;
    const int missed = clampTo((score - raw - correction(n, slots)) * SP::CORRECTION_GRAIN, limit);
    int weight = depthPlies + 1;
    if (weight > SP::CORRECTION_MAX_WEIGHT) weight = SP::CORRECTION_MAX_WEIGHT;
    const int step = missed * weight / SP::CORRECTION_WEIGHT_SCALE;
    for (int part = 0; part < PARTS; part++) {
        i16& e = entries[part][n.side][slots[part]];
        e = i16(clampTo(e + step, limit));
    }
}
