#pragma once
// Helpers of the UCI handler (parseUCI itself is declared in Protocols.h).

// Reads the limits of a "go " line into the engine; 0 when the line has no blank.
int parseGoUCI(const char* line);
// Sets up the position of a "position " line; 0 when nothing was changed.
int parsePosition(const char* line);
// Applies a "setoption name ..." line; 0 when the line names no option.
int parseOptionUCI(const char* line);
// Runs one search, then any lines that had to wait for its end.
void runSearch(int ponder);
