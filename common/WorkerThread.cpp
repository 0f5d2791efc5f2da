/*
 * Hands jobs one at a time to a single thread, through a mutex, a condition variable and a few
 * flags. start stores the job and creates or wakes the thread, run executes it with the lock
 * released, and wait blocks the owner until the job is neither waiting nor running.
 */
#include "common/WorkerThread.h"

#include <utility>

WorkerThread::~WorkerThread() {
    wait();
    if (!thread.joinable()) return;
    {
        std::lock_guard<std::mutex> guard(mutex);
        ending = true;
    }
    signal.notify_all();
    thread.join();
}

void WorkerThread::start(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> guard(mutex);
        job = std::move(work);
        jobWaiting = true;
    }
    jobStarted = true;
    if (!thread.joinable())
        thread = std::thread([this] { run(); });
    else
        signal.notify_all();
}

void WorkerThread::wait() {
    if (!jobStarted) return;
    std::unique_lock<std::mutex> lock(mutex);
    signal.wait(lock, [this] { return !jobWaiting && !jobRunning; });
    jobStarted = false;
}

void WorkerThread::run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        signal.wait(lock, [this] { return jobWaiting || ending; });
        if (!jobWaiting) return;
        std::function<void()> work = std::move(job);
        jobWaiting = false;
        // Set under the same lock that clears jobWaiting, so wait never finds both flags false
        // before the job has run.
        jobRunning = true;
        lock.unlock();
        work();
        work = nullptr;  // what the job holds goes before the owner hears it ended
        lock.lock();
        jobRunning = false;
        signal.notify_all();
    }
}
