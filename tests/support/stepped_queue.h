#pragma once
// A thread the test runs by hand: tasks posted to it wait until the test runs them, in order. With
// one for each of the capture engine's threads, a test steps the whole engine in its own thread.

#include <deque>
#include <initializer_list>
#include <utility>

#include "win32/task_queue.h"

namespace pixgrab::testing {

class SteppedQueue : public TaskQueue {
public:
    void Post(Task task) override { tasks_.push_back(std::move(task)); }
    // Runs the oldest task; false when there was none.
    bool RunOne() {
        if (tasks_.empty()) return false;
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        task();
        return true;
    }
    void RunAll() {
        while (RunOne()) {
        }
    }
    size_t waiting() const noexcept { return tasks_.size(); }

private:
    std::deque<Task> tasks_;
};

// Runs the queues, a task at a time in turn, until none has anything left.
inline void Settle(std::initializer_list<SteppedQueue*> queues) {
    for (bool ran = true; ran;) {
        ran = false;
        for (SteppedQueue* queue : queues) ran = queue->RunOne() || ran;
    }
}

}  // namespace pixgrab::testing
