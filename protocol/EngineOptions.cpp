/*
 * Holds the settings in one constant table and answers lookups by scanning it. Two defaults depend
 * on whether a network is built in, so callers that announce defaults need the optionDefault
 * functions, not the raw fields. Values from the configuration file are passed on as read, without
 * being brought into range here.
 */
#include "protocol/EngineOptions.h"

#include <cstdlib>
#include <cstring>

#include "eval/EmbeddedNetwork.h"

namespace {

// The three names after the type are the UCI option, the xboard command and the configuration key.
// They can differ for one setting: the table size is "Hash", "memory" and "Hash".
constexpr EngineOption OPTIONS[] = {
    {Setting::HASH, OptionType::SPIN, "Hash", "memory", "Hash", UCI_HASH_DEFAULT_MB, "", HASH_MIN_MB, HASH_MAX_MB},
    {Setting::THREADS, OptionType::SPIN, "Threads", "cores", "Threads", DEFAULT_THREADS, "", MIN_THREADS,
     MAX_THREADS},
    {Setting::PONDER, OptionType::CHECK, "Ponder", nullptr, nullptr, 0, "", 0, 0},
    {Setting::OWN_BOOK, OptionType::CHECK, "OwnBook", nullptr, "Book", 0, "", 0, 0},
    {Setting::BOOK_FILE, OptionType::STRING, "Book File", nullptr, "BookFile", 0, "vardekopenbook.bin", 0, 0},
    {Setting::CLEAR_HASH, OptionType::BUTTON, "Clear Hash", nullptr, nullptr, 0, "", 0, 0},
    {Setting::MULTI_PV, OptionType::SPIN, "MultiPV", nullptr, nullptr, 1, "", 1, MAX_MULTIPV},
    {Setting::SHOW_WDL, OptionType::CHECK, "UCI_ShowWDL", nullptr, nullptr, 0, "", 0, 0},
    {Setting::CHESS960, OptionType::CHECK, "UCI_Chess960", nullptr, nullptr, 0, "", 0, 0},
    {Setting::LOG_FILE, OptionType::STRING, nullptr, nullptr, "LogFile", 0, "", 0, 0},
    {Setting::MOVE_OVERHEAD, OptionType::SPIN, "Move Overhead", nullptr, "MoveOverhead", MOVE_OVERHEAD_DEFAULT_MS, "", 0,
     MOVE_OVERHEAD_MAX_MS},
    {Setting::SYZYGY_PATH, OptionType::STRING, "SyzygyPath", "egtpath", "SyzygyPath", 0, EMPTY_PATH_TEXT, 0, 0},
    {Setting::SYZYGY_PROBE_DEPTH, OptionType::SPIN, "SyzygyProbeDepth", nullptr, nullptr, SYZYGY_MIN_PROBE_DEPTH, "",
     SYZYGY_MIN_PROBE_DEPTH, SYZYGY_MAX_PROBE_DEPTH},
    {Setting::SYZYGY_50_MOVE_RULE, OptionType::CHECK, "Syzygy50MoveRule", nullptr, nullptr, 1, "", 0, 0},
    {Setting::SYZYGY_PROBE_LIMIT, OptionType::SPIN, "SyzygyProbeLimit", nullptr, nullptr, SYZYGY_MAX_PIECES, "", 0,
     SYZYGY_MAX_PIECES},
    {Setting::SKILL_LEVEL, OptionType::SPIN, "Skill Level", XBOARD_OPTION_COMMAND, nullptr, SKILL_LEVEL_MAX, "",
     SKILL_LEVEL_MIN, SKILL_LEVEL_MAX},
    {Setting::LIMIT_STRENGTH, OptionType::CHECK, "UCI_LimitStrength", XBOARD_OPTION_COMMAND, nullptr, 0, "", 0, 0},
    {Setting::STRENGTH_ELO, OptionType::SPIN, "UCI_Elo", XBOARD_OPTION_COMMAND, nullptr, STRENGTH_ELO_DEFAULT, "",
     STRENGTH_ELO_MIN, STRENGTH_ELO_MAX},
    {Setting::USE_NNUE, OptionType::CHECK, "Use NNUE", XBOARD_OPTION_COMMAND, "UseNNUE", 0, "", 0, 0},
    {Setting::EVAL_FILE, OptionType::STRING, "EvalFile", XBOARD_OPTION_COMMAND, "EvalFile", 0, EMPTY_PATH_TEXT, 0, 0},
};

}  // namespace

// The span points into the constant array, so it stays valid for the whole program.
std::span<const EngineOption> engineOptions() { return OPTIONS; }

const EngineOption& engineOption(Setting setting) {
    for (const EngineOption& o : OPTIONS)
        if (o.setting == setting) return o;
    // A Setting added without a table entry ends the program at its first lookup.
    std::abort();  // every setting has its entry
}

int optionDefaultNumber(const EngineOption& option) {
    // The table's 0 is overridden here, since a built-in network is known only through this call.
    if (option.setting == Setting::USE_NNUE) return nnue::embeddedNetwork() ? 1 : 0;
    return option.defaultNumber;
}

const char* optionDefaultText(const EngineOption& option) {
    if (option.setting == Setting::EVAL_FILE && nnue::embeddedNetwork()) return nnue::embeddedNetworkName();
    return option.defaultText;
}

bool EngineOption::xboardOption() const {
    // Compares the text, not the pointers, because equal literals may have different addresses.
    // "memory" gives false, and null is ruled out before strcmp.
    return xboardCommand && std::strcmp(xboardCommand, XBOARD_OPTION_COMMAND) == 0;
}

bool readConfigured(Setting setting, int& value) {
    const char* key = engineOption(setting).iniKey;
    // A setting without a key gives false before the file is read, so a default the caller put in
    // value survives.
    return key && ReadFileConfigInt(CONFIG_FILE, CONFIG_SECTION, key, &value);
}

// The array reference makes the compiler insist on a buffer of exactly CONFIG_VALUE_SIZE, as the
// reader is passed no size.
bool readConfigured(Setting setting, char (&text)[CONFIG_VALUE_SIZE]) {
    const char* key = engineOption(setting).iniKey;
    return key && ReadFileConfigString(CONFIG_FILE, CONFIG_SECTION, key, text);
}
