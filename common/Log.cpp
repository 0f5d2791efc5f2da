#include "common/Log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// Longest diagnostic message; a longer one is cut.
constexpr std::size_t MESSAGE_SIZE = 4096;
// "2025-01-31 23:59:59.999 recv "
constexpr std::size_t HEAD_SIZE = 48;
constexpr long NANOSECONDS_PER_MILLISECOND = 1000000;

struct LogState {
    std::FILE* file = nullptr;
    std::size_t size = 0;  // bytes in the file
    std::size_t cap = LOG_CAP_BYTES;
    std::string row;       // table row being built
};

LogState state;
// The search threads report while the session thread reads and writes lines.
std::recursive_mutex logMutex;
// Read without the lock, so that a closed log costs one load per call.
std::atomic<bool> logOpen{false};
using Guard = std::lock_guard<std::recursive_mutex>;

// Local time to the millisecond.
int writeStamp(char* out, std::size_t size) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    return std::snprintf(out, size, "%04d-%02d-%02d %02d:%02d:%02d.%03ld", local.tm_year + 1900, local.tm_mon + 1,
                         local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                         long(now.tv_nsec / NANOSECONDS_PER_MILLISECOND));
}

// Keeps the newest half of the cap, from the first whole line on.
void keepNewestHalf() {
    std::FILE* f = state.file;
    const std::size_t keep = state.cap / 2;
    std::vector<char> tail;
    if (state.size > 0 && std::fflush(f) == 0 && std::fseek(f, 0, SEEK_END) == 0) {
        const long end = std::ftell(f);
        const long from = end > long(keep) ? end - long(keep) : 0;
        if (end > 0 && std::fseek(f, from, SEEK_SET) == 0) {
            tail.resize(std::size_t(end - from));
            tail.resize(std::fread(tail.data(), 1, tail.size(), f));
            if (from > 0) {
                // The cut fell inside a line: drop that line's end.
                auto nl = std::find(tail.begin(), tail.end(), '\n');
                tail.erase(tail.begin(), nl == tail.end() ? nl : nl + 1);
            }
        }
    }
    std::fseek(f, 0, SEEK_SET);
    if (ftruncate(fileno(f), 0) != 0) tail.clear();
    state.size = std::fwrite(tail.data(), 1, tail.size(), f);
    std::fflush(f);
}

void writeLine(const char* direction, const char* text, std::size_t length) {
    if (!state.file) return;
    char head[HEAD_SIZE];
    int stamp = writeStamp(head, sizeof head);
    int headLength = std::snprintf(head + stamp, sizeof head - std::size_t(stamp), " %s ", direction) + stamp;
    if (headLength < 0 || std::size_t(headLength) >= sizeof head) return;
    // One line never takes more than the half that a trim keeps.
    const std::size_t room = state.cap / 2;
    const std::size_t fixed = std::size_t(headLength) + 1;
    if (fixed >= room) return;
    if (length > room - fixed) length = room - fixed;
    const std::size_t total = fixed + length;
    if (state.size + total > state.cap) keepNewestHalf();
    std::fwrite(head, 1, std::size_t(headLength), state.file);
    std::fwrite(text, 1, length, state.file);
    std::fputc('\n', state.file);
    // Flushed at once: when the engine crashes, its last lines are what one needs.
    std::fflush(state.file);
    state.size += total;
}

// Text that holds several lines gives one log line each, all stamped alike.
void writeLines(const char* direction, const char* text, std::size_t length) {
    std::size_t start = 0;
    for (;;) {
        const void* nl = std::memchr(text + start, '\n', length - start);
        if (!nl) break;
        const std::size_t end = std::size_t(static_cast<const char*>(nl) - text);
        writeLine(direction, text + start, end - start);
        start = end + 1;
    }
    writeLine(direction, text + start, length - start);
}

// Trailing line feeds of a message make no empty lines.
void writeMessage(const char* format, va_list args) {
    char message[MESSAGE_SIZE];
    if (std::vsnprintf(message, sizeof message, format, args) < 0) return;
    std::size_t length = std::strlen(message);
    while (length > 0 && (message[length - 1] == '\n' || message[length - 1] == '\r')) length--;
    writeLines("note", message, length);
}

}  // namespace

int Log::open(const char* file, std::size_t capBytes) {
    Guard guard(logMutex);
    close();
    if (!file || !*file) return 0;
    std::FILE* f = std::fopen(file, "a+");
    if (!f) {
        std::fprintf(stderr, "vardek: cannot open the log file %s: %s; no log is written\n", file,
                     std::strerror(errno));
        return 0;
    }
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    state.file = f;
    state.size = size > 0 ? std::size_t(size) : 0;
    state.cap = capBytes;
    logOpen = true;
    print("log opened by process %ld", long(getpid()));
    return 1;
}

bool Log::isOpen() { return logOpen; }

int Log::print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (logOpen && format) {
        Guard guard(logMutex);
        if (state.file) writeMessage(format, args);
    }
    va_end(args);
    return 1;
}

// The level is not kept: every message is a note.
int Log::print(int, const char* format, ...) {
    va_list args;
    va_start(args, format);
    if (logOpen && format) {
        Guard guard(logMutex);
        if (state.file) writeMessage(format, args);
    }
    va_end(args);
    return 1;
}

int Log::startTable(int, int) {
    Guard guard(logMutex);
    state.row.clear();
    return 1;
}

int Log::startTableRow() {
    Guard guard(logMutex);
    state.row.clear();
    return 1;
}

int Log::endTableRow() {
    Guard guard(logMutex);
    writeLine("note", state.row.data(), state.row.size());
    state.row.clear();
    return 1;
}

int Log::setTableCol(const char* text, int, int) {
    if (!logOpen) return 1;
    Guard guard(logMutex);
    if (!state.row.empty()) state.row += " | ";
    state.row += text ? text : "";
    return 1;
}

int Log::setTableColImg(const char* text, int span, int align) { return setTableCol(text, span, align); }

int Log::endTable() {
    Guard guard(logMutex);
    state.row.clear();
    return 1;
}

void Log::received(const char* text, std::size_t length) {
    if (!logOpen) return;
    Guard guard(logMutex);
    writeLines("recv", text, length);
}

void Log::sent(const char* text, std::size_t length) {
    if (!logOpen) return;
    Guard guard(logMutex);
    writeLines("send", text, length);
}

int Log::close() {
    Guard guard(logMutex);
    logOpen = false;
    if (state.file) std::fclose(state.file);
    state.file = nullptr;
    state.size = 0;
    state.row.clear();
    return 0;
}
