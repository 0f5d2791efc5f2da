#pragma once
// Line reading shared by the EPD suites: one line per read into a fixed
// buffer of SUITE_LINE bytes, the line feed kept.
#include <cstdio>

constexpr int SUITE_LINE = 256;  // 255 characters and the terminator

// Reads one line as fgets would into SUITE_LINE bytes, except that the rest of
// a longer line is dropped instead of becoming a line of its own. False at end
// of file.
bool readSuiteLine(FILE* f, char* line);
