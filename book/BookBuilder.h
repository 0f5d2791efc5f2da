#pragma once
// The "-buildbook" command: builds an opening book file from a PGN file with
// a fresh engine object, which stays in `board` for the command loop.
#include <string>

int cmdBuildBook(const std::string& pgnFile, const std::string& bookFile, int depth, int count);
