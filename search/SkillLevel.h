#pragma once
// Playing below full strength. A weakened search looks at a few lines on a
// small node budget that grows with the level, then picks one of them with a
// level-scaled random bonus per line: the shallow search is what misses
// tactics, as a weaker player does, and the bonus is capped so that no pick
// throws away more than a couple of pawns the search could see.
#include "board/ChessTypes.h"
#include "search/SearchRecords.h"

// Skill levels, fractional inside the range; the top one is full strength.
constexpr int SKILL_LEVEL_MIN = 0;
constexpr int SKILL_LEVEL_MAX = 20;
// UCI_Elo's range: the ratings the calibration table below spans. Its top
// stays under full strength, which is not a limit at all.
constexpr int STRENGTH_ELO_MIN = 1000;
constexpr int STRENGTH_ELO_MAX = 2400;
// Lines a weakened search chooses from: this many just under full strength,
// one more every SKILL_LEVELS_PER_EXTRA_LINE levels below (more when the
// user asks for more). Weaker players weigh more candidate moves, and
// misjudge more of them.
constexpr int SKILL_LINES = 4;
constexpr int SKILL_LEVELS_PER_EXTRA_LINE = 5;
// Node budget: this many at level 0, doubling every SKILL_LEVELS_PER_DOUBLING
// levels (about 370 thousand just under full strength).
constexpr i64 SKILL_BASE_NODES = 512;
constexpr double SKILL_LEVELS_PER_DOUBLING = 2.0;
// The largest random bonus a line gets at level 0, in centipawns; it shrinks
// with the square of the distance to full strength, so that the low levels,
// which all search about one ply, still differ. A line further below the
// best than the bonus can make up is never picked.
constexpr int SKILL_MAX_BONUS_CP = 300;

struct SkillLevel {
    double level = SKILL_LEVEL_MAX;

    bool weakened() const { return level < SKILL_LEVEL_MAX; }
    // The nodes a search at this level may count once its first iteration
    // is complete (0: no budget).
    i64 nodeBudget() const;
    // The lines the search at this level chooses from.
    int lines() const;
    // The line to play among `count` lines sorted best first; `seed` makes
    // the pick reproducible (the search passes the position's key).
    int pick(const PLine* lines, int count, u64 seed) const;
};

// The level that plays at `elo` (clamped into STRENGTH_ELO_MIN..MAX), by
// the calibration table.
double skillLevelOfElo(int elo);
