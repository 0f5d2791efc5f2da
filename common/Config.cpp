#include "common/Config.h"

#include <cstdio>
#include <cstring>

#include "common/Text.h"

int ReadFileConfigString(const char* path, const char* section, const char* key, char* value) {
    if (!path || !section || !key || !value) return 0;
    FILE* file = std::fopen(path, "r");
    if (!file) return 0;

    // A line longer than one read goes on in the next read as if it were a line of its own.
    char line[CONFIG_VALUE_SIZE];
    bool inSection = false;
    int found = 0;
    while (!found && std::fgets(line, sizeof line, file)) {
        // Cut at the first control character; bytes of 128 and more count as negative and cut too.
        std::size_t len = 0;
        while (line[len] != '\0' && static_cast<signed char>(line[len]) >= 32) len++;
        line[len] = '\0';
        if (len == 0) continue;

        if (line[0] == '[') {
            // The name stands between the first and the last character, whatever the last one is.
            std::size_t nameLen = len >= 2 ? len - 2 : 0;
            if (std::strlen(section) == nameLen && std::strncmp(line + 1, section, nameLen) == 0) inSection = true;
            continue;
        }
        if (!inSection) continue;
        char* equals = std::strchr(line, '=');
        if (!equals) continue;
        *equals = '\0';
        if (std::strcmp(line, key) == 0) {
            std::snprintf(value, CONFIG_VALUE_SIZE, "%s", equals + 1);
            found = 1;
        }
    }
    std::fclose(file);
    return found;
}

int ReadFileConfigInt(const char* path, const char* section, const char* key, int* value) {
    if (!value) return 0;
    char text[CONFIG_VALUE_SIZE];
    if (!ReadFileConfigString(path, section, key, text)) return 0;
    // atoi's reading, with out-of-range numbers held at the int limits instead of undefined.
    *value = toInt(text);
    return 1;
}
