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

// A pattern that matches the text literally.
inline std::string literal(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}
