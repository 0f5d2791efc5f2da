/*
 * Bodies of the discarding log: no argument is read, no state is kept, and the result is 1 except
 * for close, which returns 0.
 */
#include "tools/Log.h"

int Log::open(const char*) { return 1; }
int Log::print(const char*, ...) { return 1; }
int Log::print(int, const char*, ...) { return 1; }
int Log::startTable(int, int) { return 1; }
int Log::startTableRow() { return 1; }
int Log::endTableRow() { return 1; }
int Log::setTableCol(const char*, int, int) { return 1; }
int Log::setTableColImg(const char*, int, int) { return 1; }
int Log::endTable() { return 1; }
int Log::close() { return 0; }
