#pragma once
// Waiting for something another thread or program does, without a fixed sleep.

#include <chrono>
#include <functional>

namespace pixgrab::testing {

// Checks the condition every `interval` until it holds; false when `timeout` ran out first.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval = std::chrono::milliseconds(100));

// True when the condition held all along the time given: what a test of "nothing happens" can see.
bool HoldsFor(const std::function<bool()>& condition, std::chrono::milliseconds time);

// The same for work that reaches this thread as window messages (a window's timer, its posted
// tasks): this thread's messages are run while waiting. A WM_QUIT met on the way is dropped.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

}  // namespace pixgrab::testing
