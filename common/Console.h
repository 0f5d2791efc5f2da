#pragma once
// Console input and output of the engine.
//
// Standard input is read by a thread of its own (InputReader, in
// common/InputQueue.h), which hands every line to the session thread through
// a queue; the search runs on yet another thread and never reads input.
// Input is read from descriptor 0 straight into our own buffer, never through
// stdio, so that a reader waiting with a timeout sees exactly the lines that
// have arrived whole. Output may come from the session and the search threads
// at once: each line is written whole.
#include <cstddef>
#include <string>

// Longest output line that sendCommandf produces; longer ones are cut.
constexpr int SEND_BUFFER_SIZE = 4096;
// An input line longer than this keeps its first LINE_LIMIT bytes and loses the rest.
constexpr std::size_t LINE_LIMIT = 1u << 20;

// Line reader over one descriptor. Lines end at a line feed; one carriage
// return before it is dropped; a last line without a line feed still counts.
class LineReader {
public:
    explicit LineReader(int fd) : fd(fd) {}

    // True when a whole line is ready or input has ended. Takes in whatever is
    // available without waiting, never blocks.
    bool inputWaiting();
    enum class Read { LINE, NOTHING, ENDED };
    // The next whole line, waiting at most timeoutMs for more input: NOTHING
    // when none came in time, ENDED once input has ended and every line is out.
    Read readLineWithin(std::string& line, int timeoutMs);
    // Waits for the next whole line; false at end of input (or a read error)
    // once every buffered line has been handed out.
    bool readLine(std::string& line);
    // True once end of input has been seen and no line is left.
    bool finished() const { return ended && start == buffer.size() && !discarding; }

private:
    bool takeLine(std::string& line);
    // One read(2); returns false when none could be made without waiting.
    bool readMore(bool wait);
    void append(const char* data, std::size_t n);

    int fd;
    std::string buffer;     // bytes read and not yet handed out start at `start`
    std::size_t start = 0;
    std::size_t scanned = 0;  // no line feed in buffer[start, scanned)
    bool ended = false;
    bool discarding = false;  // dropping the tail of an overlong line
};

// Standard input's reader, owned by the input thread (InputReader).
LineReader& consoleInput();

// Writes the text and a line feed to standard output.
void sendCommand(const char* text);
// printf-style; the line is cut at SEND_BUFFER_SIZE - 1 characters.
void sendCommandf(const char* format, ...) __attribute__((format(printf, 1, 2)));
