/*
 * TaskThread keeps its tasks in a deque under one mutex. Post starts a thread when none is running
 * and otherwise wakes the waiting one. Run waits up to idleLife_ for work and, when none comes,
 * clears running_ under the lock and ends. Stop sets stopping_, drops the queue and joins.
 * WindowTasks boxes each task on the heap and posts its pointer in a window message. Run, on the
 * window's thread, takes ownership back and frees it.
 */
#include "win32/task_queue.h"

#include <memory>

namespace pixgrab {

TaskThread::TaskThread(std::chrono::milliseconds idleLife) : idleLife_(idleLife) {}

TaskThread::~TaskThread() { Stop(); }

void TaskThread::Post(Task task) {
    {
        std::lock_guard lock(mutex_);
        // After Stop, a posted task is dropped without notice.
        if (stopping_) return;
        tasks_.push_back(std::move(task));
        if (!running_) {
            // The thread that ended for want of work set running_ under this lock as its last act.
            if (thread_.joinable()) thread_.join();
            running_ = true;
            // The new thread finds the task already queued, so no notify is needed.
            thread_ = std::thread([this] { Run(); });
            return;
        }
    }
    wake_.notify_one();
}

bool TaskThread::running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void TaskThread::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void TaskThread::Run() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            // With the predicate, the wait reports false only when idleLife_ passes with neither a
            // task nor a stop.
            if (!wake_.wait_for(lock, idleLife_, [this] { return stopping_ || !tasks_.empty(); })) {
                running_ = false;
                return;
            }
            if (stopping_) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        try {
            task();
        } catch (...) {
            // A task reports its own failures; one that escapes must not end the thread.
        }
    }
}

void WindowTasks::Post(Task task) {
    auto owned = std::make_unique<Task>(std::move(task));
    // If posting fails, the unique_ptr frees the task; on success the message owns it.
    if (::PostMessageW(window_, kWindowTaskMessage, 0, reinterpret_cast<LPARAM>(owned.get()))) owned.release();
}

void WindowTasks::Run(LPARAM lParam) noexcept {
    // Ownership is taken back first, so the task is freed even when it throws.
    std::unique_ptr<Task> task(reinterpret_cast<Task*>(lParam));
    if (!task) return;
    try {
        (*task)();
    } catch (...) {
    }
}

void WindowTasks::RunPosted() noexcept {
    MSG message{};
    while (::PeekMessageW(&message, window_, kWindowTaskMessage, kWindowTaskMessage, PM_REMOVE)) Run(message.lParam);
}

}  // namespace pixgrab
