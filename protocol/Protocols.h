#pragma once
// Line handlers of the two protocols. Each receives one whole input line
// without its line feed; the text is the handler's to modify and stays valid
// until it returns, even when the handler reads further lines meanwhile
// (a search polling the console). Returns 0 to end the program, 1 otherwise.

int parseUCI(char* line);
int parseWinboard(char* line);
