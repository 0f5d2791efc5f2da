#pragma once
// A session over pipes where the times matter: lines are written in bursts
// (one write each, as a GUI's buffered output arrives) and every line the
// engine prints is kept with the time it was read. Reading goes on during
// pauses, so a line's time tells whether it came before or after a later
// burst was written.
#include <functional>
#include <string>
#include <vector>

#include "support/EngineProcess.h"

struct TimedLine {
    std::string text;
    long long atMs;
};

class TimedTranscript {
public:
    explicit TimedTranscript(EngineProcess& engine) : engine(engine) {}

    // Writes the lines in one write; returns the time it was made, or -1
    // when the engine no longer reads.
    long long sendBurst(const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\n";
        const long long at = monotonicMs();
        return engine.sendRaw(bytes) ? at : -1;
    }

    // Reads until `done` holds or the absolute time `deadlineMs` has come;
    // returns whether `done` held.
    bool readUntil(long long deadlineMs, const std::function<bool()>& done = [] { return false; }) {
        std::string line;
        while (!done()) {
            const long long left = deadlineMs - monotonicMs();
            if (left <= 0) return false;
            // False before the time is up: the engine's output has ended.
            if (!engine.readLine(line, int(left))) return done();
            lines.push_back({line, monotonicMs()});
        }
        return true;
    }

    // Reads until a line that starts with prefix; false on time-out.
    bool readUntilLine(const std::string& prefix, long long deadlineMs) {
        const std::size_t from = lines.size();
        return readUntil(deadlineMs, [&] {
            for (std::size_t i = from; i < lines.size(); i++)
                if (lines[i].text.compare(0, prefix.size(), prefix) == 0) return true;
            return false;
        });
    }

    // Lines that start with prefix, from the line numbered `from` on.
    std::size_t countStarting(const std::string& prefix, std::size_t from = 0) const {
        std::size_t n = 0;
        for (std::size_t i = from; i < lines.size(); i++)
            if (lines[i].text.compare(0, prefix.size(), prefix) == 0) n++;
        return n;
    }

    const std::vector<TimedLine>& received() const { return lines; }

private:
    EngineProcess& engine;
    std::vector<TimedLine> lines;
};
