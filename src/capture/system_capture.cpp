#include "capture/system_capture.h"

#include "capture/capture_file_writer.h"
#include "capture/capture_files.h"
#include "capture/clipboard_reader.h"

namespace pixgrab {
namespace {

class LocalClock : public CaptureClock {
public:
    SYSTEMTIME Now() override {
        SYSTEMTIME now{};
        ::GetLocalTime(&now);
        return now;
    }
};

}  // namespace

struct SystemCapture::Parts {
    Parts(HWND owner, CaptureView& view, std::wstring encoderLibrary)
        : clipboard(owner), writer(std::move(encoderLibrary)), cycle(view, clipboard, clock, writer, files) {}
    ClipboardReader clipboard;
    LocalClock clock;
    CaptureFileWriter writer;
    SystemFiles files;
    CaptureCycle cycle;
};

SystemCapture::SystemCapture(HWND owner, CaptureView& view, std::wstring encoderLibrary)
    : parts_(std::make_unique<Parts>(owner, view, std::move(encoderLibrary))) {}

SystemCapture::~SystemCapture() = default;

void SystemCapture::Tick() { parts_->cycle.Tick(); }

}  // namespace pixgrab
