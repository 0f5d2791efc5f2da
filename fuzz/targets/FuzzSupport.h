#pragma once
// Helpers shared by the fuzz targets.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/ChessBoard.h"

// The input as a NUL-terminated text (bytes after an inner NUL included).
std::string fuzzText(const uint8_t* data, size_t size);
// Writes the bytes to a scratch file of this process and returns its path;
// `tag` tells the files of different targets apart.
std::string fuzzScratchFile(const char* tag, const uint8_t* data, size_t size);
// Path of a scratch file of this process that the target may write.
std::string fuzzScratchPath(const char* tag);
// One engine object with a small table, created on first use and kept for
// every later input; each input starts it on a new game.
ChessBoard& fuzzEngine();
// Stops the process when a property that must hold does not: a finding.
void fuzzCheck(bool condition, const char* what);
