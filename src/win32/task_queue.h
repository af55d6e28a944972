#pragma once
// Work handed from one thread to another, run there one task at a time in the order posted.
// TaskThread runs its tasks on a thread of its own; WindowTasks runs them on a window's thread, as
// posted window messages, so a worker can hand results back to the user interface.

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace pixgrab {

using Task = std::function<void()>;

class TaskQueue {
public:
    virtual ~TaskQueue() = default;
    // Never blocks. A task posted after the queue stopped is dropped.
    virtual void Post(Task task) = 0;
};

// One worker thread and its queue. A task that throws is ended there; the thread goes on. The
// thread starts with the first task and ends after `idleLife` without one, so a program that sits
// idle all day holds no thread, stack or wakeups for it; the next task starts it again.
class TaskThread final : public TaskQueue {
public:
    explicit TaskThread(std::chrono::milliseconds idleLife = std::chrono::seconds(10));
    // Waits for the task under way, drops the rest.
    ~TaskThread() override;
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;

    void Post(Task task) override;
    // Stops taking tasks, lets the one under way finish, and joins the thread.
    void Stop();

    // Whether the thread is there now (for tests of its coming and going).
    bool running() const;

private:
    void Run();

    const std::chrono::milliseconds idleLife_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    bool stopping_ = false;
    bool running_ = false;
    std::thread thread_;
};

// Tasks run by a window's own thread. The window routes kWindowTaskMessage to Run.
inline constexpr UINT kWindowTaskMessage = WM_APP + 0x60;

class WindowTasks final : public TaskQueue {
public:
    explicit WindowTasks(HWND window) noexcept : window_(window) {}
    void Post(Task task) override;
    // The window's handler for kWindowTaskMessage: runs the task the message carries.
    static void Run(LPARAM lParam) noexcept;
    // Runs the tasks already posted to this window, from inside another wait (the end of the
    // program waits for the writer this way, and the writer's results still arrive).
    void RunPosted() noexcept;

private:
    HWND window_;
};

}  // namespace pixgrab
