// The engine's search thread: jobs run one at a time on one thread of their
// own, and wait() returns only once the job has returned.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "common/WorkerThread.h"

TEST(WorkerThread, RunsEveryJobOnOneThreadOfItsOwnAndWaitSeesItsWork) {
    WorkerThread worker;
    worker.wait();  // nothing started: returns at once
    EXPECT_FALSE(worker.started());
    std::vector<std::thread::id> ran;
    int value = 0;
    for (int i = 1; i <= 50; i++) {
        worker.start([&ran, &value, i] {
            // A slow job now and then, so that wait() does wait.
            if (i % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ran.push_back(std::this_thread::get_id());
            value = i;
        });
        EXPECT_TRUE(worker.started());
        worker.wait();
        EXPECT_FALSE(worker.started());
        ASSERT_EQ(value, i);
    }
    ASSERT_EQ(ran.size(), 50u);
    EXPECT_NE(ran[0], std::this_thread::get_id());
    for (const std::thread::id& id : ran) EXPECT_EQ(id, ran[0]);
}

TEST(WorkerThread, EndingWaitsForTheRunningJob) {
    std::atomic<bool> finished{false};
    {
        WorkerThread worker;
        worker.start([&finished] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished = true;
        });
    }
    EXPECT_TRUE(finished);
}
