#pragma once
// Checks for scripted protocol sessions: lines that must come, in order, and
// lines that must not.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/EngineProcess.h"

// Reads lines until each pattern (a regular expression matching a whole line)
// has matched one, in order, or the time is up; every line read is added to
// seen. Fails the test at the first pattern that does not come.
inline void expectLinesInOrder(EngineProcess& engine, const std::vector<std::string>& patterns, int timeoutMs,
                               std::vector<std::string>& seen) {
    const long long end = monotonicMs() + timeoutMs;
    for (const std::string& pattern : patterns) {
        const std::regex re(pattern);
        bool found = false;
        std::string line;
        while (!found && monotonicMs() < end && engine.readLine(line, int(end - monotonicMs()))) {
            seen.push_back(line);
            found = std::regex_match(line, re);
        }
        ASSERT_TRUE(found) << "no line matching " << pattern;
    }
}

// No line of seen matches any of the patterns.
inline void expectNoLineMatches(const std::vector<std::string>& patterns, const std::vector<std::string>& seen) {
    for (const std::string& pattern : patterns) {
        const std::regex re(pattern);
        for (const std::string& line : seen)
            EXPECT_FALSE(std::regex_match(line, re)) << pattern << " matched " << line.substr(0, 100);
    }
}

// A scripted session: the lines sent, then the lines that must come in that
// order (regular expressions, each matching a whole line) before the engine
// answers the session's sync, and patterns that no line may match meanwhile.
struct ScriptCase {
    const char* what;
    std::vector<std::string> script;
    std::vector<std::string> expected;
    std::vector<std::string> absent;
};

// Plays the case on a started session (its engine, send and sync), then ends
// it with quit, which must be a normal end.
template <class Session>
void playScript(Session& s, const ScriptCase& c, int timeoutMs) {
    for (const std::string& line : c.script) s.send(line);
    std::vector<std::string> seen;
    expectLinesInOrder(s.engine, c.expected, timeoutMs, seen);
    if (::testing::Test::HasFatalFailure()) return;
    for (const std::string& line : s.sync()) seen.push_back(line);
    expectNoLineMatches(c.absent, seen);
    s.send("quit");
    EXPECT_EQ(s.engine.wait(timeoutMs), 0) << "quit is a normal end";
}

// A pattern that matches the text literally.
inline std::string literal(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}
