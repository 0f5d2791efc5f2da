#pragma once
// The command loop: one input line per turn. Until a protocol is chosen the
// loop answers the lines itself; the first line that names a protocol creates
// its session, which takes every later line.
#include <memory>

#include "protocol/Session.h"
#include "protocol/StartupSettings.h"

class CommandLoop {
public:
    explicit CommandLoop(const SessionSettings& settings);

    // Reads one line and hands it, unless empty, to the session or, before
    // there is one, to waitForGui. Returns 1 when a line was read, 0 at end of
    // input (which then ends the program as "quit" does).
    int step();
    // Calls step until a line ends the program or input has ended.
    void run();
    // Handler until the GUI names a protocol: "uci", "xboard" and "setvalue <name> <number>";
    // any other line returns 0.
    int waitForGui(char* line);
    bool finished() const;
    // Null until the GUI names a protocol.
    Session* session() { return current.get(); }

private:
    SessionSettings settings;
    std::unique_ptr<Session> current;
    bool quit = false;
    bool inputEnded = false;
};

// Prints "Vardek <version> (<archi>) by Jaltemir".
void sendBanner();

// Trims blanks and tabs from both ends of the line and turns every run of
// them between words into one blank, in place. When keepAfter names a word,
// the text after that word's first appearance is kept as it is (a value that
// may hold blanks of its own), only trimmed at its end.
void normaliseBlanks(char* line, const char* keepAfter = nullptr);
// Forgets what was read of standard input, and that it ended: the next read
// starts on whatever descriptor 0 now is (fuzz targets feed one session per input).
void restartInput();
