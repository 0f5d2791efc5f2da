/*
 * Pops items one at a time from a queue and routes each to the current session. Until "uci" or
 * "xboard" has created one, lines go to a small handler that also answers bench and setvalue. The
 * end of a search travels on the same queue, so it is handled in turn with the lines, on the
 * thread that calls step. An engine must be lent before the protocol word arrives, as that is when
 * it is handed on.
 */
#include "protocol/CommandLoop.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/Console.h"
#include "protocol/UciSession.h"
#include "protocol/XboardSession.h"
#include "search/SetTuneValue.h"
#include "tools/Bench.h"

CommandLoop::CommandLoop(const SessionSettings& s, Source from) : settings(s), source(from) {}

void sendBanner() { sendCommandf("Vardek %s (%s) by Jaltemir", VARDEK_VERSION, ARCHI); }

CommandLoop::~CommandLoop() {
    // The session's search thread announces its end on the queue: it goes first.
    current.reset();
    reader.reset();
}

int CommandLoop::step() {
    if (!reader && source == Source::STANDARD_INPUT) reader = std::make_unique<InputReader>(queue);
    InputQueue::Item item = queue.pop();
    switch (item.kind) {
    case InputQueue::Kind::SEARCH_ENDED:
        if (current) current->searchEnded();
        return 1;
    case InputQueue::Kind::INPUT_ENDED:
        if (current)
            current->inputEnded();
        else
            quit = true;
        // A session that has not quit when input ends keeps the loop going, so a pending
        // SEARCH_ENDED is still popped.
        return current && !current->quitRequested() ? 1 : 0;
    case InputQueue::Kind::LINE:
        break;
    }
    if (item.line.empty()) return 1;
    if (current) {
        if (!current->receive(item.line.data())) quit = true;
    } else if (!waitForGui(item.line.data())) {
        quit = true;
    }
    return 1;
}

bool CommandLoop::finished() const { return quit || (current && current->quitRequested()); }

namespace {

// The protocol word matches in any case: interfaces and users type "UCI" too.
bool isProtocolWord(const char* line, const char* word) {
    // A shorter line differs at its terminating zero, so the loop stops there. Only the line is
    // lowered: word must be lower case.
    std::size_t i = 0;
    for (; word[i]; i++)
        if (std::tolower(static_cast<unsigned char>(line[i])) != word[i]) return false;
    return line[i] == 0;
}

}  // namespace

int CommandLoop::waitForGui(char* line) {
    if (!line) return 1;
    normaliseBlanks(line);
    for (const char* word : {"uci", "xboard"}) {
        if (!isProtocolWord(line, word)) continue;
        std::strcpy(line, word);
        if (word[0] == 'u')
            current = std::make_unique<UciSession>(settings);
        else
            current = std::make_unique<XboardSession>(settings);
        // The queue comes before the first line, because a search copies the queue pointer when it
        // starts.
        current->useQueue(&queue);
        if (lending) current->lendEngine(std::move(spareEngine));
        current->receive(line);
        return 1;
    }
    if (line[0] == 0) return 1;  // blanks only: an empty line
    // The signature, as testing frameworks ask for it before any protocol.
    int benchDepth = 0;
    if (readBenchCommand(line, benchDepth)) {
        cmdBench(benchDepth);
        return 1;
    }
    if (std::strncmp(line, "setvalue ", 9) == 0) {
        const char* name = line + 9;
        // In "setvalue Foo 12" the blank lies 3 characters after name, giving "Foo" and 12.
        // Without a second blank nothing is set, and the program goes on.
        const char* blank = std::strchr(name, ' ');
        if (blank) {
            std::string tuneName(name, std::size_t(blank - name));
            setTuneValue(settings.tuned, tuneName.c_str(), float(std::strtod(blank + 1, nullptr)));
        }
        return 1;
    }
    return 0;
}

void normaliseBlanks(char* line, const char* keepAfter) {
    if (!line) return;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const std::size_t keepLength = keepAfter ? std::strlen(keepAfter) : 0;
    char* out = line;
    const char* in = line;
    while (blank(*in)) in++;
    while (*in) {
        const char* word = in;
        while (*in && !blank(*in)) in++;
        std::size_t length = std::size_t(in - word);
        // Writing never overtakes reading, as each blank written replaces at least one read. The
        // ranges can overlap, hence memmove.
        if (out != line) *out++ = ' ';
        std::memmove(out, word, length);
        out += length;
        while (blank(*in)) in++;
        // With keepAfter "value", "name X  value  a  b " becomes "name X value a  b".
        if (keepLength && length == keepLength && std::memcmp(word, keepAfter, length) == 0 && *in) {
            *out++ = ' ';
            std::size_t rest = std::strlen(in);
            std::memmove(out, in, rest);
            out += rest;
            while (out > line && blank(out[-1])) out--;
            break;
        }
    }
    *out = 0;
}

void CommandLoop::run() {
    while (!finished())
        if (!step()) quit = true;
}

std::unique_ptr<ChessBoard> CommandLoop::returnEngine() {
    // Before a protocol is chosen, a lent engine is still in spareEngine.
    if (current) return current->returnEngine();
    return std::move(spareEngine);
}
