/*
 * Recognises a single command word and keeps no state.
 */
#include <cstring>

#include "protocol/Protocols.h"

// The whole line must match: "quit" gives 0, "quit " gives 1.
int parseWinboard(char* line) { return std::strcmp(line, "quit") == 0 ? 0 : 1; }
