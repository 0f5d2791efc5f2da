#pragma once
// A built program run as a child process over pipes, for end-to-end tests:
// write lines to its standard input, read lines of its standard output with
// time-outs, collect its exit status. Its standard error passes through to
// the test's, so sanitizer reports show in the test output.
#include <string>
#include <vector>

#include <sys/types.h>

class EngineProcess {
public:
    EngineProcess() = default;
    ~EngineProcess();  // kills the child if it still runs
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // Starts the program with the arguments (not counting its own name), in workDir
    // when that is not empty. False when it cannot be started.
    bool start(const std::string& program, const std::vector<std::string>& args = {},
               const std::string& workDir = "");

    // Writes the line and a line feed; false when the child no longer reads.
    bool send(const std::string& line);
    // Writes the bytes as they are.
    bool sendRaw(const std::string& bytes);
    // Ends the child's standard input.
    void closeInput();

    // Next output line without its line feed; false on time-out or at end of output.
    bool readLine(std::string& line, int timeoutMs);
    // Reads until a line that starts with prefix; returns it, or "" (and found=false) on
    // time-out or end of output. Every line read, the match included, is added to seen.
    bool waitFor(const std::string& prefix, int timeoutMs, std::string* match = nullptr,
                 std::vector<std::string>* seen = nullptr);
    // Every line up to the end of output; stops at the time-out.
    std::vector<std::string> readAll(int timeoutMs);

    // Exit status (0-255), 128 + signal when killed by one, or -1 if it still runs at the time-out.
    int wait(int timeoutMs);
    // True while the child has not ended.
    bool running();
    void kill();

    pid_t pid() const { return child; }
    // Lines read so far, in order.
    const std::vector<std::string>& transcript() const { return lines; }

private:
    bool fill(int timeoutMs);
    bool takeLine(std::string& line);

    pid_t child = -1;
    int toChild = -1;
    int fromChild = -1;
    bool outputEnded = false;
    int status = -1;
    std::string pending;
    std::vector<std::string> lines;
};

// Milliseconds since an arbitrary fixed point, for test time-outs.
long long monotonicMs();
