// Interface sessions: the input's lines, after the line that picks the
// protocol, go through standard input into the engine's own command loop, as
// a GUI would send them; end of input ends the session like a GUI that quits.
// Every search stops at its first poll (input has ended by then), so only
// the move-tree counts and table sizes, which never poll, are bounded here,
// and the engine polls more often than usual.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/targets/FuzzSupport.h"
#include "fuzz/targets/FuzzTargets.h"
#include "protocol/CommandLoop.h"

namespace {

constexpr size_t MAX_SESSION = 60000;  // fits a pipe, so it is written before the session starts
constexpr int POLL_INTERVAL = 256;

bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// A line that would count a deep move tree or size a huge table is replaced:
// those take long by design, which is not what is looked for here.
std::string boundLine(const std::string& line) {
    if (startsWith(line, "perft") || startsWith(line, "divide")) return "perft 2";
    if (line.find("Hash") != std::string::npos || startsWith(line, "memory")) return "";
    // The book option opens any file the line names.
    if (line.find("/dev/") != std::string::npos || line.find("/proc/") != std::string::npos) return "";
    return line;
}

std::string session(const char* protocol, const uint8_t* data, size_t size) {
    std::string text = std::string(protocol) + "\n";
    const std::string input = fuzzText(data, size);
    size_t start = 0;
    while (start <= input.size() && text.size() < MAX_SESSION) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        text += boundLine(input.substr(start, end - start));
        if (end < input.size()) text += '\n';
        start = end + 1;
    }
    if (text.size() > MAX_SESSION) text.resize(MAX_SESSION);
    return text;
}

void runSession(const char* protocol, const uint8_t* data, size_t size) {
    const std::string text = session(protocol, data, size);
    int fds[2];
    fuzzCheck(pipe(fds) == 0, "no pipe");
    fcntl(fds[1], F_SETPIPE_SZ, int(MAX_SESSION) + 4096);
    size_t written = 0;
    while (written < text.size()) {
        ssize_t n = write(fds[1], text.data() + written, text.size() - written);
        fuzzCheck(n > 0, "session does not fit the pipe");
        written += size_t(n);
    }
    close(fds[1]);
    const int savedInput = dup(0);
    dup2(fds[0], 0);
    close(fds[0]);

    restartInput();
    {
        SessionSettings settings;
        settings.hashLimitMB = 1;
        CommandLoop loop(settings);
        // The command loop, with the engine polling its input often: every search
        // then ends within a few hundred nodes once input has ended.
        bool ended = false;
        while (!ended && !loop.finished()) {
            if (loop.session() && loop.session()->engine()) loop.session()->engine()->search.pollInterval = POLL_INTERVAL;
            if (!loop.step()) ended = true;
        }
    }

    dup2(savedInput, 0);
    close(savedInput);
    restartInput();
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
