/*
 * Answers 0 to "quit" alone, 1 to any other line.
 */
#include <cstring>

#include "protocol/Protocols.h"

int parseUCI(char* line) { return std::strcmp(line, "quit") == 0 ? 0 : 1; }
