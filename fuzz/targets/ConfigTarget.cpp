// A configuration file looked up with the keys the engine asks for and a few
// odd ones.
#include <cstring>

#include "fuzz/targets/FuzzSupport.h"
#include "fuzz/targets/FuzzTargets.h"
#include "common/Config.h"

int fuzzConfig(const uint8_t* data, size_t size) {
    const std::string file = fuzzScratchFile("vardek.ini", data, size);
    static const char* const lookups[][2] = {
        {"engine", "hash"}, {"engine", "book"}, {"search", "multipv"}, {"", ""}, {"engine", ""}, {"x", "y=z"},
    };
    for (const auto& lookup : lookups) {
        // The extra last byte is a guard outside the room the reader may fill; it is checked after
        // every lookup, found or not.
        char value[CONFIG_VALUE_SIZE + 1];
        value[CONFIG_VALUE_SIZE] = '\x5a';
        // The buffer starts uninitialised, so a terminator is demanded only when the lookup
        // reports a value.
        if (ReadFileConfigString(file.c_str(), lookup[0], lookup[1], value))
            fuzzCheck(std::memchr(value, 0, CONFIG_VALUE_SIZE) != nullptr, "configuration value not terminated");
        fuzzCheck(value[CONFIG_VALUE_SIZE] == '\x5a', "configuration value written past its room");
        // The integer reader's result is not checked; it only has to return.
        int number = 7;
        ReadFileConfigInt(file.c_str(), lookup[0], lookup[1], &number);
    }
    return 0;
}
