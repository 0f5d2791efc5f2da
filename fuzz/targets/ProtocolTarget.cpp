// Interface sessions: the protocol's line, then the input's lines, go into
// the engine's own command loop as a GUI would send them, all at once; end of
// input ends the session like a GUI that quits. One engine object serves
// every input (a session restarts it), and every search stops deepening
// after a few hundred nodes, so that each input takes well under a
// millisecond.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "common/Console.h"
#include "fuzz/targets/FuzzSupport.h"
#include "fuzz/targets/FuzzTargets.h"
#include "protocol/CommandLoop.h"

namespace {

// Bytes of input looked at: longer sessions add time, not paths.
constexpr size_t MAX_SESSION = 60000;
constexpr i64 SEARCH_NODE_CEILING = 300;
// Search threads a session may ask for: each one is a thread kept for the session.
constexpr long MAX_FUZZ_THREADS = 2;

// Every number of the line above `limit` becomes `limit`.
std::string capNumbers(const std::string& line, long limit) {
    std::string out;
    for (size_t i = 0; i < line.size();) {
        if (line[i] < '0' || line[i] > '9') {
            out += line[i++];
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] >= '0' && line[end] <= '9') end++;
        const bool large = end - i > 6 || std::stol(line.substr(i, end - i)) > limit;
        out += large ? std::to_string(limit) : line.substr(i, end - i);
        i = end;
    }
    return out;
}

// A line that would count a deep move tree, size a huge table or start many
// threads is bounded: those take long by design, which is not what is looked for here.
// Looked for anywhere in the line: the UCI session skips unknown words before a command.
std::string boundLine(const std::string& line) {
    auto has = [&line](const char* word) { return line.find(word) != std::string::npos; };
    if (has("perft") || has("divide")) return "perft 2";
    if (has("Hash") || has("memory")) return "";
    if (has("Threads") || has("cores")) return capNumbers(line, MAX_FUZZ_THREADS);
    // The book option opens any file the line names.
    if (has("/dev/") || has("/proc/")) return "";
    return line;
}

void runSession(const char* protocol, const uint8_t* data, size_t size) {
    static std::unique_ptr<ChessBoard> engine;
    SessionSettings settings;
    settings.hashLimitMB = 1;
    CommandLoop loop(settings, CommandLoop::Source::CALLER);
    loop.lendEngine(std::move(engine));

    // The lines as standard input's reader cuts them, read from a pipe on
    // this thread.
    int fds[2];
    fuzzCheck(pipe(fds) == 0, "no pipe");
    fcntl(fds[1], F_SETPIPE_SZ, int(MAX_SESSION) + 4096);
    const size_t length = size < MAX_SESSION ? size : MAX_SESSION;
    size_t written = 0;
    while (written < length) {
        const ssize_t n = write(fds[1], data + written, length - written);
        fuzzCheck(n > 0, "the session does not fit the pipe");
        written += size_t(n);
    }
    close(fds[1]);
    InputQueue& input = loop.input();
    input.push({InputQueue::Kind::LINE, protocol});
    LineReader reader(fds[0]);
    for (std::string line; reader.readLine(line);) input.push({InputQueue::Kind::LINE, boundLine(line)});
    close(fds[0]);
    input.push({InputQueue::Kind::INPUT_ENDED, {}});

    while (!loop.finished()) {
        if (Session* session = loop.session())
            if (ChessBoard* board = session->engine()) board->setNodeCeiling(SEARCH_NODE_CEILING);
        if (!loop.step()) break;
    }
    engine = loop.returnEngine();
}

}  // namespace

int fuzzUci(const uint8_t* data, size_t size) {
    runSession("uci", data, size);
    return 0;
}

int fuzzXboard(const uint8_t* data, size_t size) {
    runSession("xboard", data, size);
    return 0;
}
