#pragma once
// Every setting a user can give the engine, each declared once: its UCI
// option, its xboard command, its vardek.ini key, its type, its default and
// its range. The sessions announce, read and clamp through this table; what
// a setting does to the engine is the session's to apply.
#include <span>

#include "common/Config.h"
#include "common/Text.h"
#include "engine/EngineFactory.h"
#include "search/Search.h"
#include "search/TimeManager.h"

enum class OptionType { CHECK, SPIN, STRING, BUTTON };

// What an option sets.
enum class Setting {
    HASH,           // the transposition table's size in megabytes
    THREADS,        // search threads
    PONDER,         // thinking on the opponent's time
    OWN_BOOK,       // the own opening book switched on
    BOOK_FILE,      // the own book's file name
    CLEAR_HASH,     // empties the table
    MULTI_PV,       // principal variations reported
    SHOW_WDL,       // win/draw/loss per mille on UCI's thinking lines
    LOG_FILE,       // the debug log's file
    MOVE_OVERHEAD,  // milliseconds kept back from the clock
    SYZYGY_PATH,          // directories of Syzygy tablebases, separated by ':'
    SYZYGY_PROBE_DEPTH,   // plies below which the search does not probe them
    SYZYGY_50_MOVE_RULE,  // the fifty-move rule spoils tablebase wins
    SYZYGY_PROBE_LIMIT,   // most pieces a position may have to be probed
    CHESS960,       // Chess960 (Fischer random): castling as the king taking its own rook
    SKILL_LEVEL,    // playing level, full strength at the top
    LIMIT_STRENGTH, // UCI_Elo, not the skill level, sets the level
    STRENGTH_ELO,   // the rating to play at under the strength limit
    USE_NNUE,       // evaluate with the network instead of the hand-crafted terms
    EVAL_FILE,      // the network's file (the built-in network's name, or none)
};

// An xboardCommand of this text: xboard sets the option with CECP's
// "option NAME=VALUE" under its UCI name, announced by a feature option.
constexpr const char* XBOARD_OPTION_COMMAND = "option";
// UCI_Elo's value until the user sets one: a club player.
constexpr int STRENGTH_ELO_DEFAULT = 1500;

// The table a session starts with: UCI's is small, as its interfaces expect
// and set it through the option; xboard's is the command-line tools' size,
// the one the engine factory gives, which vardek.ini's Hash may change.
constexpr int UCI_HASH_DEFAULT_MB = 32;
constexpr int XBOARD_HASH_DEFAULT_MB = EngineSizing().hashMB;
constexpr int HASH_MIN_MB = 4;
constexpr int HASH_MAX_MB = 4096;
// A table made at start settles for halves of its size down to this when
// memory is short (a later resize keeps the table it has instead).
constexpr int HASH_FLOOR_MB = 1;
constexpr int DEFAULT_THREADS = 1;
// Milliseconds kept back from the clock for the interface's and the system's
// delays, unless vardek.ini's MoveOverhead or the option says otherwise.
constexpr int MOVE_OVERHEAD_DEFAULT_MS = 10;
// The text UCI interfaces show for an empty string option: no tablebases.
constexpr const char* EMPTY_PATH_TEXT = "<empty>";
constexpr int SYZYGY_MIN_PROBE_DEPTH = 1;
constexpr int SYZYGY_MAX_PROBE_DEPTH = 100;
constexpr int SYZYGY_MAX_PIECES = 7;
// The section of vardek.ini that holds the keys.
constexpr const char* CONFIG_SECTION = "Engine";

struct EngineOption {
    Setting setting;
    OptionType type;
    const char* uciName;        // null: no UCI option
    const char* xboardCommand;  // null: no xboard command
    const char* iniKey;         // null: not a vardek.ini key
    int defaultNumber;          // SPIN: the number; CHECK: 1 for true
    const char* defaultText;    // STRING: the text
    int min, max;               // SPIN only

    // Set in xboard by "option NAME=VALUE".
    bool xboardOption() const;
    // A number brought into the option's range.
    int clamp(long long value) const { return clampInt(value, min, max); }
};

// The default an interface is told: the table's, except for the network's
// options, whose defaults are whether a network is built in and its name.
int optionDefaultNumber(const EngineOption& option);
const char* optionDefaultText(const EngineOption& option);

// In the order "uci" announces them.
std::span<const EngineOption> engineOptions();
const EngineOption& engineOption(Setting setting);

// vardek.ini's value of the setting's key: true and the value set, or false
// and the value untouched when the file has no such key.
bool readConfigured(Setting setting, int& value);
bool readConfigured(Setting setting, char (&text)[CONFIG_VALUE_SIZE]);

// What the strength options were last set to.
struct StrengthOptions {
    int skillLevel = SKILL_LEVEL_MAX;
    bool limitStrength = false;
    int elo = STRENGTH_ELO_DEFAULT;
    // The level to play at: UCI_Elo's under the limit, else Skill Level's.
    double level() const { return limitStrength ? skillLevelOfElo(elo) : double(skillLevel); }
};
