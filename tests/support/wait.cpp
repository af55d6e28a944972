/*
 * Polls a condition until it holds or time runs out; HoldsFor turns this into a check that
 * something never changes, and PumpUntil runs this thread's messages between checks.
 */
#include "support/wait.h"

#include <windows.h>

#include <thread>

namespace pixgrab::testing {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The condition is tested before the deadline, so even a zero timeout looks once.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(interval);
    }
}

bool HoldsFor(const std::function<bool()>& condition, std::chrono::milliseconds time) {
    // A condition that fails once ends the wait early and gives false.
    return !WaitUntil([&] { return !condition(); }, time);
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(timeout.count());
    while (!condition()) {
        if (::GetTickCount64() >= deadline) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG message{};
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) continue;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    return true;
}

}  // namespace pixgrab::testing
