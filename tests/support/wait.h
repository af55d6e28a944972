#pragma once
// Waiting for something another thread or program does, without a fixed sleep.

#include <chrono>
#include <functional>

namespace pixgrab::testing {

// Checks the condition every `interval` until it holds; false when `timeout` ran out first.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval = std::chrono::milliseconds(100));

}  // namespace pixgrab::testing
