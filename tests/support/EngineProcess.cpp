/*
 * Runs a child program over two pipes and turns its output into lines under time limits. Bytes
 * flow from fill, which polls and reads once, into pending, from which takeLine cuts lines;
 * readLine joins the two, and waitFor and readAll build on it. The status field stays negative
 * until the child has been reaped, and wait, kill and the destructor rely on that.
 */
#include "support/EngineProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

long long monotonicMs() {
    struct timespec ts;
    // The monotonic clock keeps deadlines right when the system time is changed.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

EngineProcess::~EngineProcess() {
    if (child > 0 && status < 0) kill();
    closeInput();
    if (fromChild >= 0) close(fromChild);
}

bool EngineProcess::start(const std::string& program, const std::vector<std::string>& args,
                          const std::string& workDir) {
    // child is not reset when the process ends, so an object starts one child at most.
    if (child > 0) return false;
    // A child that exits while we write must give an error, not end the test binary.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    // Close-on-exec drops the child's spare pipe ends. If it kept a write end of its own input,
    // closeInput would never give it an end of file.
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    // Built before the fork because allocating is not async-signal-safe. The pointers borrow from
    // program and args.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = fork();
    if (pid < 0) {
        for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        return false;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here on.
        dup2(in[0], 0);
        dup2(out[1], 1);
        // A relative program path is resolved after this change of directory. _exit skips the exit
        // handlers and stdio buffers copied from the parent.
        if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(127);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // With its own copy of the output's write end open, the parent would never see end of file.
    close(in[0]);
    close(out[1]);
    child = pid;
    toChild = in[1];
    fromChild = out[0];
    return true;
}

bool EngineProcess::sendRaw(const std::string& bytes) {
    if (toChild < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A pipe may take only part of the bytes, so the loop resumes at done.
        ssize_t n = write(toChild, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

bool EngineProcess::send(const std::string& line) { return sendRaw(line + "\n"); }

void EngineProcess::closeInput() {
    if (toChild >= 0) close(toChild);
    toChild = -1;
}

bool EngineProcess::fill(int timeoutMs) {
    if (outputEnded || fromChild < 0) return false;
    struct pollfd p{fromChild, POLLIN, 0};
    // poll would wait forever on a negative time, so it becomes zero.
    int r = poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
    // An interrupted call returns true so that the caller tries again; false means nothing came,
    // and outputEnded tells the end from a time-out.
    if (r < 0 && errno == EINTR) return true;
    if (r <= 0) return false;
    char chunk[65536];
    ssize_t n = read(fromChild, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) {
        outputEnded = true;
        return false;
    }
    pending.append(chunk, std::size_t(n));
    return true;
}

bool EngineProcess::takeLine(std::string& line) {
    std::size_t nl = pending.find('\n');
    if (nl == std::string::npos) {
        if (!outputEnded || pending.empty()) return false;
        nl = pending.size();  // last line without a line feed
    }
    line = pending.substr(0, nl);
    // For "abc\nde" this removes four bytes, line feed included; an unterminated last line has
    // none to remove.
    pending.erase(0, nl < pending.size() ? nl + 1 : nl);
    lines.push_back(line);
    return true;
}

bool EngineProcess::readLine(std::string& line, int timeoutMs) {
    long long deadline = monotonicMs() + timeoutMs;
    for (;;) {
        // Buffered lines are taken before the clock is checked, so they arrive even with a
        // time-out of zero.
        if (takeLine(line)) return true;
        if (outputEnded) return false;
        long long left = deadline - monotonicMs();
        if (left <= 0) return false;
        fill(int(left));
    }
}

bool EngineProcess::waitFor(const std::string& prefix, int timeoutMs, std::string* match,
                            std::vector<std::string>* seen) {
    long long deadline = monotonicMs() + timeoutMs;
    std::string line;
    for (;;) {
        long long left = deadline - monotonicMs();
        if (!readLine(line, int(left > 0 ? left : 0))) {
            if (match) match->clear();
            return false;
        }
        if (seen) seen->push_back(line);
        if (line.compare(0, prefix.size(), prefix) == 0) {
            if (match) *match = line;
            return true;
        }
    }
}

std::vector<std::string> EngineProcess::readAll(int timeoutMs) {
    long long deadline = monotonicMs() + timeoutMs;
    std::vector<std::string> result;
    std::string line;
    for (;;) {
        long long left = deadline - monotonicMs();
        if (!readLine(line, int(left > 0 ? left : 0))) return result;
        result.push_back(line);
    }
}

int EngineProcess::wait(int timeoutMs) {
    if (child <= 0) return -1;
    // A reaped child cannot be waited for again, so the first result is kept.
    if (status >= 0) return status;
    long long deadline = monotonicMs() + timeoutMs;
    for (;;) {
        int raw = 0;
        pid_t r = waitpid(child, &raw, WNOHANG);
        if (r == child) {
            // Death by signal 9, for example, gives 137.
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : 255;
            return status;
        }
        if (r < 0 && errno != EINTR) return -1;
        if (monotonicMs() >= deadline) return -1;
        // Keep the output pipe drained so that a child writing a lot cannot stall on it.
        if (!fill(5)) usleep(5000);
    }
}

bool EngineProcess::running() { return child > 0 && wait(0) < 0; }

void EngineProcess::kill() {
    if (child <= 0 || status >= 0) return;
    ::kill(child, SIGKILL);
    int raw = 0;
    while (waitpid(child, &raw, 0) < 0 && errno == EINTR) {
    }
    status = 128 + SIGKILL;
}
