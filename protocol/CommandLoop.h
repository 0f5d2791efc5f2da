#pragma once
// The command loop: one input line per turn. Until a protocol is chosen the
// loop answers the lines itself; the first line that names a protocol creates
// its session, which takes every later line.
#include <memory>

#include "common/InputQueue.h"
#include "protocol/Session.h"
#include "protocol/StartupSettings.h"

class CommandLoop {
public:
    // Where the lines come from: standard input, read on a thread of its own
    // from the first step on, or the caller, who pushes them on input().
    enum class Source { STANDARD_INPUT, CALLER };
    explicit CommandLoop(const SessionSettings& settings, Source source = Source::STANDARD_INPUT);
    ~CommandLoop();
    InputQueue& input() { return queue; }
    // The engine object that the session, once there is one, restarts
    // instead of building its own, and back (Session::lendEngine).
    void lendEngine(std::unique_ptr<ChessBoard> engine) {
        spareEngine = std::move(engine);
        lending = true;
    }
    std::unique_ptr<ChessBoard> returnEngine();

    // Takes the next line, or the end of a search, from the queue and hands
    // it to the session or, before there is one, a line to waitForGui.
    // Returns 0 once input has ended and nothing is left to wait for.
    int step();
    // Calls step until a line ends the program or input has ended.
    void run();
    // Handler until the GUI names a protocol: "uci", "xboard" and "setvalue <name> <number>";
    // any other line returns 0.
    int waitForGui(char* line);
    bool finished() const;
    // Null until the GUI names a protocol.
    Session* session() { return current.get(); }
    // What the session it creates starts with, "setvalue"'s values included.
    const SessionSettings& sessionSettings() const { return settings; }

private:
    SessionSettings settings;
    // Declared before the session: the session's search announces its end here.
    InputQueue queue;
    std::unique_ptr<Session> current;
    std::unique_ptr<InputReader> reader;
    Source source;
    std::unique_ptr<ChessBoard> spareEngine;
    bool lending = false;
    bool quit = false;
};

// Prints "Vardek <version> (<archi>) by Jaltemir".
void sendBanner();

// Trims blanks and tabs from both ends of the line and turns every run of
// them between words into one blank, in place. When keepAfter names a word,
// the text after that word's first appearance is kept as it is (a value that
// may hold blanks of its own), only trimmed at its end.
void normaliseBlanks(char* line, const char* keepAfter = nullptr);
