// Work handed to a thread of its own: in order, never lost while the thread comes and goes, and a
// thread that does not linger when there is nothing to do.

#include "win32/task_queue.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "support/wait.h"

namespace pixgrab {
namespace {

using namespace std::chrono_literals;

TEST(TaskThread, RunsTasksInOrderOffTheCallersThreadAndSurvivesOneThatThrows) {
    TaskThread thread;
    std::mutex mutex;
    std::vector<int> ran;
    std::atomic<DWORD> where{0};
    for (int i = 0; i < 50; ++i) {
        if (i == 10) thread.Post([] { throw std::runtime_error("a task that fails"); });
        thread.Post([&, i] {
            where = ::GetCurrentThreadId();
            std::lock_guard lock(mutex);
            ran.push_back(i);
        });
    }
    ASSERT_TRUE(testing::WaitUntil([&] { std::lock_guard lock(mutex); return ran.size() == 50; }, 10s, 1ms));
    std::vector<int> expected;
    for (int i = 0; i < 50; ++i) expected.push_back(i);
    EXPECT_EQ(ran, expected);
    EXPECT_NE(where.load(), ::GetCurrentThreadId());
}

TEST(TaskThread, EndsWhenIdleAndStartsAgainForTheNextTask) {
    TaskThread thread(50ms);
    EXPECT_FALSE(thread.running()) << "no thread before there is work";
    std::atomic<int> ran{0};
    thread.Post([&] { ++ran; });
    EXPECT_TRUE(thread.running());
    ASSERT_TRUE(testing::WaitUntil([&] { return !thread.running(); }, 10s, 5ms)) << "the idle thread stayed";
    EXPECT_EQ(ran, 1);
    // Tasks posted as the thread ends, or after, all run.
    for (int round = 0; round < 20; ++round) {
        thread.Post([&] { ++ran; });
        ::Sleep(round % 3 == 0 ? 60 : 0);
    }
    EXPECT_TRUE(testing::WaitUntil([&] { return ran == 21; }, 10s, 1ms)) << ran;
}

TEST(TaskThread, StopLetsTheTaskUnderWayFinishAndDropsTheRest) {
    TaskThread thread;
    std::atomic<bool> started{false}, finished{false};
    std::atomic<int> later{0};
    thread.Post([&] {
        started = true;
        ::Sleep(200);
        finished = true;
    });
    for (int i = 0; i < 5; ++i) thread.Post([&] { ++later; });
    ASSERT_TRUE(testing::WaitUntil([&] { return started.load(); }, 10s, 1ms));
    thread.Stop();
    EXPECT_TRUE(finished);
    EXPECT_EQ(later, 0);
    thread.Post([&] { ++later; });  // after the stop: dropped
    ::Sleep(50);
    EXPECT_EQ(later, 0);
}

}  // namespace
}  // namespace pixgrab
