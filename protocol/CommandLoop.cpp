#include "protocol/CommandLoop.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "eval/TuneValues.h"
#include "protocol/ChessBoardUCI.h"
#include "common/Console.h"
#include "protocol/ProtocolState.h"
#include "protocol/Protocols.h"


ChessBoardUCI* board = nullptr;
char* command = nullptr;
int guiMode = GUI_WAITING;
int Quit = 0;
char archi[8] = "64 bits";
char ownbook[256] = "vardekopenbook.bin";
int useownbook = 0;

namespace {

bool endOfInputHandled = false;

int dispatchLine(char* line) {
    switch (guiMode) {
        case GUI_UCI: return parseUCI(line);
        case GUI_XBOARD: return parseWinboard(line);
        default: return parseWaitGUI(line);
    }
}

}  // namespace

int allocateCommand() {
    if (!command) command = static_cast<char*>(std::calloc(COMMAND_SIZE, 1));
    return command != nullptr;
}

void releaseCommand() {
    std::free(command);
    command = nullptr;
}

void sendBanner() { sendCommandf("Vardek %s (%s) by Jaltemir", VARDEK_VERSION, archi); }

int parseCommand() {
    if (!command) return 0;
    std::string line;  // each nesting level keeps its own line while handlers re-enter from a search
    if (!readInputLine(line)) {
        // End of input acts as "quit", once, through the current handler, so that
        // a running search is aborted the same way.
        if (!endOfInputHandled) {
            endOfInputHandled = true;
            char quit[] = "quit";
            if (!dispatchLine(quit)) Quit = 1;
        }
        return 0;
    }
    std::snprintf(command, COMMAND_SIZE, "%s", line.c_str());
    if (line.c_str()[0] == '\0') return 1;
    if (!dispatchLine(line.data())) Quit = 1;
    return 1;
}

int parseWaitGUI(char* line) {
    if (!line) return 1;
    if (std::strcmp(line, "uci") == 0) {
        guiMode = GUI_UCI;
        parseUCI(line);
        return 1;
    }
    if (std::strcmp(line, "xboard") == 0) {
        guiMode = GUI_XBOARD;
        parseWinboard(line);
        return 1;
    }
    if (std::strncmp(line, "setvalue ", 9) == 0) {
        const char* name = line + 9;
        const char* blank = std::strchr(name, ' ');
        if (blank) {
            std::string tuneName(name, std::size_t(blank - name));
            setTuneValue(tuneName.c_str(), float(std::strtod(blank + 1, nullptr)));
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
        if (out != line) *out++ = ' ';
        std::memmove(out, word, length);
        out += length;
        while (blank(*in)) in++;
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

void runCommandLoop() {
    // A failed read means input has ended for good; stop instead of asking again.
    while (!Quit)
        if (!parseCommand()) Quit = 1;
}

void restartInput() {
    consoleInput() = LineReader(0);
    endOfInputHandled = false;
}

void releaseEngine() {
    if (!board) return;
    pondering = 0;
    board->search.ponderSearch = 0;
    board->search.ponderMove = ChessMove();
    if (board->search.searching) board->search.stopSearch = 3;
    board->free();
    delete board;
    board = nullptr;
}
