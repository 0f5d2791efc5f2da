#pragma once
// Diagnostic log. Closed (the normal case) every call returns at once, so the
// log calls spread through the engine cost almost nothing and never reach the
// console. Opened on a file, it records the protocol exchange and the
// diagnostic messages, one line each, stamped with the local time to the
// millisecond and a direction word: "recv" (read from the GUI), "send"
// (written to it) or "note" (a diagnostic message or a table row).
#include <cstddef>

// Past this size the log drops its older half, so a long session cannot fill the disk.
constexpr std::size_t LOG_CAP_BYTES = std::size_t(16) << 20;

class Log {
public:
    // Appends to the file; 1 when it is open. A file that cannot be opened gets
    // one message on standard error and the log stays closed (0).
    // capBytes is for tests; the program always uses LOG_CAP_BYTES.
    static int open(const char* file, std::size_t capBytes = LOG_CAP_BYTES);
    static bool isOpen();
    static int print(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static int print(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Tables come out one row a line, the cells separated by " | ".
    static int startTable(int columns, int width);
    static int startTableRow();
    static int endTableRow();
    static int setTableCol(const char* text, int span, int align);
    static int setTableColImg(const char* text, int span, int align);
    static int endTable();
    // Lines of the protocol exchange.
    static void received(const char* text, std::size_t length);
    static void sent(const char* text, std::size_t length);
    static int close();
};
