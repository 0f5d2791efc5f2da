#include "protocol/StartupSettings.h"

#include "common/Config.h"
#include "common/Log.h"
#include "engine/ChessBoard.h"

SessionSettings readStartupSettings() {
    char logFile[CONFIG_VALUE_SIZE] = "";
    if (ReadFileConfigString(CONFIG_FILE, "Engine", "LogFile", logFile) && logFile[0] != '\0') Log::open(logFile);

    int overhead = 0;
    ReadFileConfigInt(CONFIG_FILE, "Engine", "MoveOverhead", &overhead);
    SessionSettings settings;
    settings.moveOverheadMs = overhead < 0 ? 0 : overhead > MOVE_OVERHEAD_MAX_MS ? MOVE_OVERHEAD_MAX_MS : overhead;
    return settings;
}
