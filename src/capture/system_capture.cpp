/*
 * Joins the capture engine to the real clipboard, local clock, file store and the two task
 * threads, all owned through one Parts block. Look, Tick and Idle only pass through; Finish drains
 * the owner window's queued results until the engine is done, stuck or out of time.
 */
#include "capture/system_capture.h"

#include "capture/capture_file_store.h"
#include "capture/clipboard_reader.h"
#include "win32/task_queue.h"

namespace pixgrab {
namespace {

// Local time names the files; the tick count measures intervals.
class LocalClock : public CaptureClock {
public:
    SYSTEMTIME Now() override {
        SYSTEMTIME now{};
        ::GetLocalTime(&now);
        return now;
    }
    uint64_t Milliseconds() override { return ::GetTickCount64(); }
};

}  // namespace

struct SystemCapture::Parts {
    // Members are built in declaration order, not in this list's order, so clock, taker and writer
    // exist before the engine takes references to them.
    Parts(HWND owner, CaptureView& view, std::wstring encoderLibrary, CaptureLimits limits)
        : clipboard(owner),
          store(std::move(encoderLibrary)),
          window(owner),
          engine(view, clipboard, clock, store, {taker, writer, window}, limits) {}
    ClipboardReader clipboard;
    LocalClock clock;
    CaptureFileStore store;
    WindowTasks window;
    // Made after and stopped before everything their tasks use.
    TaskThread taker;
    TaskThread writer;
    CaptureEngine engine;
};

SystemCapture::SystemCapture(HWND owner, CaptureView& view, std::wstring encoderLibrary, CaptureLimits limits)
    : parts_(std::make_unique<Parts>(owner, view, std::move(encoderLibrary), limits)) {}

SystemCapture::~SystemCapture() {
    // The threads are stopped here, before Parts is destroyed, because the engine is destroyed
    // first as the last declared member and a running task could still reach it.
    parts_->taker.Stop();
    parts_->writer.Stop();
}

void SystemCapture::Look() { parts_->engine.Look(); }

void SystemCapture::Tick() { parts_->engine.Tick(); }

bool SystemCapture::Idle() const noexcept { return parts_->engine.Idle(); }

const CaptureEngine& SystemCapture::engine() const noexcept { return parts_->engine; }

bool SystemCapture::Finish(std::chrono::milliseconds timeout) {
    // With a timeout of 2000 ms the loop ends at most about 2000 ms after this tick count, checked
    // after each 10 ms sleep.
    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(timeout.count());
    for (;;) {
        // Results posted to the owner window are run here directly, since the window's message
        // loop may not be turning while Finish waits.
        parts_->window.RunPosted();
        // Stuck ends the wait early because no amount of waiting would let saving go on.
        if (parts_->engine.Idle() || parts_->engine.Stuck() || ::GetTickCount64() >= deadline) break;
        ::Sleep(10);
    }
    // A last drain takes in results posted during the final sleep before Idle is read.
    parts_->window.RunPosted();
    return parts_->engine.Idle();
}

}  // namespace pixgrab
