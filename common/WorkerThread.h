#pragma once
// A thread that runs one job at a time and waits, parked, between jobs.
// Starting a thread for every search costs more than a short search does
// (hundreds of microseconds under the sanitizers), so the engine keeps one.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class WorkerThread {
public:
    WorkerThread() = default;
    // Waits for a running job, then ends the thread.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs the job on the thread (started on first use). The previous job
    // must have been waited for.
    void start(std::function<void()> job);
    // Waits until the job started last has returned; at once when none was
    // started or it was waited for already.
    void wait();
    // A job was started and not waited for yet (it may have returned).
    bool started() const { return jobStarted; }

private:
    void run();

    std::mutex mutex;
    std::condition_variable signal;
    std::function<void()> job;
    bool jobWaiting = false;  // handed over, not yet taken by the thread
    bool jobRunning = false;
    bool ending = false;
    bool jobStarted = false;  // the owner's view: started and not waited for
    std::thread thread;
};
