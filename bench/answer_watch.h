#pragma once
// How long a window keeps a user waiting: another thread sends it WM_NULL round trips every 5 ms
// until told to stop, keeping the slowest and counting the ones it never answered (10 s).

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "bench_timing.h"

namespace pixgrab::bench {

class AnswerWatch {
public:
    explicit AnswerWatch(HWND window)
        : thread_([this, window] {
              while (!stop_) {
                  const double start = NowMs();
                  DWORD_PTR result = 0;
                  if (!::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result)) ++timeouts_;
                  worst_ = std::max(worst_.load(), NowMs() - start);
                  ++answers_;
                  ::Sleep(5);
              }
              done_ = true;
          }) {}
    ~AnswerWatch() { Stop(); }
    AnswerWatch(const AnswerWatch&) = delete;
    AnswerWatch& operator=(const AnswerWatch&) = delete;

    // The window may be the calling thread's own: its messages are run until the last question is
    // answered, so stopping never waits on itself. A quit message found meanwhile is posted again.
    void Stop() {
        stop_ = true;
        while (!done_) {
            MSG message{};
            while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT) {
                    ::PostQuitMessage(static_cast<int>(message.wParam));
                    break;
                }
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
            ::Sleep(1);
        }
        if (thread_.joinable()) thread_.join();
    }
    double worst() const { return worst_; }
    int answers() const { return answers_; }
    // Round trips that failed: no answer within 10 s, or no window to answer.
    int timeouts() const { return timeouts_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::atomic<double> worst_{0};
    std::atomic<int> answers_{0};
    std::atomic<int> timeouts_{0};
    std::thread thread_;
};

}  // namespace pixgrab::bench
