#pragma once
// Diagnostic log. Every call is accepted and discarded, so the many log calls
// spread through the engine cost almost nothing and never reach the console.
class Log {
public:
    static int open(const char* file);
    static int print(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static int print(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static int startTable(int columns, int width);
    static int startTableRow();
    static int endTableRow();
    static int setTableCol(const char* text, int span, int align);
    static int setTableColImg(const char* text, int span, int align);
    static int endTable();
    static int close();
};
