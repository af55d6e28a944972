#pragma once
// The capture engine wired to the real clipboard, clock, capture folder and writers, with its own
// taker and writer threads, and results handed back to the owner window's thread.

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>

#include "capture/capture_engine.h"

namespace pixgrab {

class SystemCapture {
public:
    // `owner` empties the clipboard and receives the results: it must route kWindowTaskMessage to
    // WindowTasks::Run. `encoderLibrary` is the full path of DIjpg.dll, loaded on the first JPEG.
    SystemCapture(HWND owner, CaptureView& view, std::wstring encoderLibrary,
                  CaptureLimits limits = SystemCaptureLimits());
    // Stops the threads after the work under way; what is still queued is dropped.
    ~SystemCapture();
    SystemCapture(const SystemCapture&) = delete;
    SystemCapture& operator=(const SystemCapture&) = delete;

    void Look();
    void Tick();
    // Waits (up to `timeout`) until everything already taken is saved, or saving is stuck; the
    // owner's results are handled meanwhile. True when nothing is left.
    bool Finish(std::chrono::milliseconds timeout);
    bool Idle() const noexcept;
    const CaptureEngine& engine() const noexcept;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace pixgrab
