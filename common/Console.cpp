#include "common/Console.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <unistd.h>

#include "common/Log.h"

namespace {

constexpr std::size_t READ_CHUNK = 16384;

// Zero timeout asks without waiting; -1 waits. Errors and hang-ups count as ready:
// the following read reports them.
bool readable(int fd, int timeoutMs) {
    struct pollfd p{fd, POLLIN, 0};
    for (;;) {
        int r = poll(&p, 1, timeoutMs);
        if (r > 0) return true;
        if (r == 0) return false;
        if (errno != EINTR) return true;
    }
}

}  // namespace

void LineReader::append(const char* data, std::size_t n) {
    if (discarding) {
        const char* nl = static_cast<const char*>(std::memchr(data, '\n', n));
        if (!nl) return;
        discarding = false;
        n -= std::size_t(nl - data);
        data = nl;
    }
    if (start > 0 && start >= buffer.size() / 2) {
        buffer.erase(0, start);
        scanned -= start;
        start = 0;
    }
    buffer.append(data, n);
    if (!std::memchr(buffer.data() + scanned, '\n', buffer.size() - scanned)) {
        scanned = buffer.size();
        if (buffer.size() - start > LINE_LIMIT) {
            buffer.resize(start + LINE_LIMIT);
            scanned = buffer.size();
            discarding = true;
        }
    }
}

bool LineReader::readMore(bool wait) {
    if (ended) return false;
    if (!wait && !readable(fd, 0)) return false;
    char chunk[READ_CHUNK];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n > 0) {
            append(chunk, std::size_t(n));
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A descriptor left non-blocking by our parent: wait for data, or give up when asked not to wait.
            if (!wait) return false;
            readable(fd, -1);
            continue;
        }
        // End of input, or an error that no retry would mend.
        ended = true;
        discarding = false;
        return true;
    }
}

bool LineReader::takeLine(std::string& line) {
    const char* base = buffer.data();
    const char* nl = static_cast<const char*>(std::memchr(base + scanned, '\n', buffer.size() - scanned));
    std::size_t end;
    if (nl) {
        end = std::size_t(nl - base);
    } else {
        scanned = buffer.size();
        if (!ended || start == buffer.size()) return false;
        end = buffer.size();  // last line without a line feed
    }
    std::size_t len = end - start;
    if (len > 0 && buffer[end - 1] == '\r') len--;
    line.assign(buffer, start, len);
    start = end < buffer.size() ? end + 1 : end;
    scanned = start;
    return true;
}

bool LineReader::inputWaiting() {
    // Bounded, so that a flood of input without line feeds cannot hold the caller here.
    for (int i = 0; i < 16; i++) {
        if (ended) return true;
        if (std::memchr(buffer.data() + scanned, '\n', buffer.size() - scanned)) return true;
        scanned = buffer.size();
        if (!readMore(false)) return false;
    }
    return ended || std::memchr(buffer.data() + scanned, '\n', buffer.size() - scanned) != nullptr;
}

LineReader::Read LineReader::readLineWithin(std::string& line, int timeoutMs) {
    for (;;) {
        if (takeLine(line)) return Read::LINE;
        if (ended) return Read::ENDED;
        if (!readable(fd, timeoutMs)) return Read::NOTHING;
        readMore(false);
    }
}

bool LineReader::readLine(std::string& line) {
    for (;;) {
        if (takeLine(line)) return true;
        if (ended) return false;
        readMore(true);
    }
}

LineReader& consoleInput() {
    static LineReader reader(0);
    return reader;
}

namespace {

// Search threads report while the session thread answers: lines must not interleave.
std::mutex outputMutex;

void writeLine(const char* text, std::size_t len) {
    std::lock_guard<std::mutex> guard(outputMutex);
    Log::sent(text, len);
    // One write for the line and its line feed where it fits, so that lines reach the GUI whole.
    char out[SEND_BUFFER_SIZE + 1];
    if (len < sizeof out) {
        std::memcpy(out, text, len);
        out[len] = '\n';
        std::fwrite(out, 1, len + 1, stdout);
    } else {
        std::fwrite(text, 1, len, stdout);
        std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}

}  // namespace

void sendCommand(const char* text) {
    if (!text) text = "";
    writeLine(text, std::strlen(text));
}

void sendCommandf(const char* format, ...) {
    char sendBuffer[SEND_BUFFER_SIZE];
    if (!format) return;
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(sendBuffer, sizeof sendBuffer, format, args);
    va_end(args);
    if (n < 0) return;
    std::size_t len = std::size_t(n) < sizeof sendBuffer ? std::size_t(n) : sizeof sendBuffer - 1;
    writeLine(sendBuffer, len);
}
