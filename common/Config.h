#pragma once
// The configuration file vardek.ini: INI-style "key=value" lines under "[section]" headers.
// The file is read afresh on every look-up.

constexpr const char* CONFIG_FILE = "vardek.ini";
// Room the caller provides for a value.
constexpr int CONFIG_VALUE_SIZE = 256;

// Copies the value of the key into value (CONFIG_VALUE_SIZE characters) and returns 1;
// returns 0 and leaves value untouched when the file cannot be read or the key is absent.
// Keys and section names match exactly: nothing is trimmed and case counts. Once the
// wanted section header has been seen, the key lines of all later sections count too.
int ReadFileConfigString(const char* path, const char* section, const char* key, char* value);

// As ReadFileConfigString, with the value converted like atoi; *value is untouched when
// the key is absent, so callers preset it with their default.
int ReadFileConfigInt(const char* path, const char* section, const char* key, int* value);
