/*
 * Opens the log before reading the overhead, then builds the run's settings from the option's
 * default, the configured value and the option's clamp.
 */
#include "protocol/StartupSettings.h"

#include "common/Log.h"
#include "protocol/EngineOptions.h"

SessionSettings readStartupSettings() {
    char logFile[CONFIG_VALUE_SIZE] = "";
    if (readConfigured(Setting::LOG_FILE, logFile) && logFile[0] != '\0') Log::open(logFile);

    const EngineOption& moveOverhead = engineOption(Setting::MOVE_OVERHEAD);
    // Preset because the read's result is ignored below.
    int overhead = moveOverhead.defaultNumber;
    readConfigured(Setting::MOVE_OVERHEAD, overhead);
    SessionSettings settings;
    settings.moveOverheadMs = moveOverhead.clamp(overhead);
    return settings;
}
