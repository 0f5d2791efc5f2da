#include "search/SkillLevel.h"

#include <cmath>
#include <iterator>

#include "search/Score.h"

namespace {

// Calibration: UCI_Elo against the level that plays it, interpolated
// linearly in between. Measured in games at 5+0.05, 200 for each pair of
// levels two apart (bench/strength_calibrate.py): each rating is 1000 plus
// the level's Elo above level 0 along that ladder, so ratings 200 apart play
// 200 Elo apart. The top is where the ladder passes 1400 above level 0.
struct EloPoint {
    int elo;
    double level;
};
constexpr EloPoint ELO_TABLE[] = {
    {STRENGTH_ELO_MIN, 0.0}, {1061, 2.0},  {1141, 4.0},  {1305, 6.0},           {1484, 8.0},
    {1745, 10.0},            {2017, 12.0}, {2240, 14.0}, {STRENGTH_ELO_MAX, 15.1},
};

// A well-mixed 64-bit number of `x` (splitmix64's finaliser).
u64 mix(u64 x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A fraction in [0, 1) from the top 53 bits.
double unitFraction(u64 bits) { return double(bits >> 11) * (1.0 / 9007199254740992.0); }

}  // namespace

i64 SkillLevel::nodeBudget() const {
    if (!weakened()) return 0;
    const double l = level < SKILL_LEVEL_MIN ? SKILL_LEVEL_MIN : level;
    return i64(double(SKILL_BASE_NODES) * std::exp2(l / SKILL_LEVELS_PER_DOUBLING));
}

int SkillLevel::lines() const {
    const double l = level < SKILL_LEVEL_MIN ? SKILL_LEVEL_MIN : level;
    return SKILL_LINES + int((SKILL_LEVEL_MAX - l) / SKILL_LEVELS_PER_EXTRA_LINE);
}

int SkillLevel::pick(const PLine* lines, int count, u64 seed) const {
    if (count <= 1 || !weakened()) return 0;
    const double distance = (SKILL_LEVEL_MAX - level) / SKILL_LEVEL_MAX;
    const double weakness = distance * distance;
    const int best = lines[0].moves[0].score;
    u64 state = seed;
    int chosen = 0;
    double chosenValue = -INFINITE_SCORE;
    for (int i = 0; i < count; i++) {
        state = mix(state);
        const double bonus = weakness * SKILL_MAX_BONUS_CP * unitFraction(state);
        const double value = bonus - double(best - lines[i].moves[0].score);
        if (value > chosenValue) {
            chosenValue = value;
            chosen = i;
        }
    }
    return chosen;
}

double skillLevelOfElo(int elo) {
    if (elo <= ELO_TABLE[0].elo) return ELO_TABLE[0].level;
    for (const EloPoint* p = ELO_TABLE + 1; p != std::end(ELO_TABLE); ++p) {
        if (elo <= p->elo) {
            const EloPoint& lo = p[-1];
            return lo.level + (p->level - lo.level) * double(elo - lo.elo) / double(p->elo - lo.elo);
        }
    }
    return ELO_TABLE[std::size(ELO_TABLE) - 1].level;
}
