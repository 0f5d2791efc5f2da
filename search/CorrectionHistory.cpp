#include "search/CorrectionHistory.h"

#include <cstring>

namespace SP = SearchParameters;

static_assert((SP::CORRECTION_ENTRIES & (SP::CORRECTION_ENTRIES - 1)) == 0, "a power of two: slots are masked");
static_assert(SP::CORRECTION_LIMIT_CP * SP::CORRECTION_GRAIN <= 32767, "entries are 16 bits");

void CorrectionHistory::clear() { std::memset(entries, 0, sizeof entries); }

unsigned CorrectionHistory::slot(const ChessBoardNode& n) {
    // The two pawn sets mixed into one number; no incremental key is needed
    // for a table this small, and the multiply spreads neighbouring structures.
    u64 k = n.bbPiece[WHITE][PAWN] * 0x9E3779B97F4A7C15ull ^ n.bbPiece[BLACK][PAWN] * 0xC2B2AE3D27D4EB4Full;
    k ^= k >> 29;
    return unsigned(k * 0xBF58476D1CE4E5B9ull >> 40) & (SP::CORRECTION_ENTRIES - 1);
}

int CorrectionHistory::corrected(const ChessBoardNode& n, int raw) const {
    return raw + entries[n.side][slot(n)] / SP::CORRECTION_GRAIN;
}

void CorrectionHistory::update(const ChessBoardNode& n, int depthPlies, int raw, int score) {
    const int limit = SP::CORRECTION_LIMIT_CP * SP::CORRECTION_GRAIN;
    int diff = (score - raw) * SP::CORRECTION_GRAIN;
    diff = diff > limit ? limit : diff < -limit ? -limit : diff;
    int weight = depthPlies + 1;
    if (weight > SP::CORRECTION_MAX_WEIGHT) weight = SP::CORRECTION_MAX_WEIGHT;
    i16& e = entries[n.side][slot(n)];
    int v = (e * (SP::CORRECTION_WEIGHT_SCALE - weight) + diff * weight) / SP::CORRECTION_WEIGHT_SCALE;
    e = i16(v > limit ? limit : v < -limit ? -limit : v);
}
