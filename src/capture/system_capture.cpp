#include "capture/system_capture.h"

#include "capture/bmp_writer.h"
#include "capture/capture_files.h"
#include "capture/capture_verifier.h"
#include "capture/clipboard_reader.h"
#include "capture/jpeg_writer.h"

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

class FormatWriter : public CaptureWriter {
public:
    explicit FormatWriter(std::wstring encoderLibrary) : jpeg_(std::move(encoderLibrary)) {}
    void Write(const Picture& picture, const std::wstring& path, const FormatChoice& format) override {
        if (format.format == OutputFormat::Bmp) {
            WriteBmp(picture, path);
        } else {
            jpeg_.Write(picture, path, format.quality, format.progressive);
        }
        // A file that does not read back is a failed write: it goes, and the image stays on the
        // clipboard for the next tick.
        try {
            VerifyCaptureFile(picture, path, format.format);
        } catch (...) {
            ::DeleteFileW(path.c_str());
            throw;
        }
    }

private:
    JpegWriter jpeg_;
};

}  // namespace

struct SystemCapture::Parts {
    Parts(HWND owner, CaptureView& view, std::wstring encoderLibrary)
        : clipboard(owner), writer(std::move(encoderLibrary)), cycle(view, clipboard, clock, writer, files) {}
    ClipboardReader clipboard;
    LocalClock clock;
    FormatWriter writer;
    SystemFiles files;
    CaptureCycle cycle;
};

SystemCapture::SystemCapture(HWND owner, CaptureView& view, std::wstring encoderLibrary)
    : parts_(std::make_unique<Parts>(owner, view, std::move(encoderLibrary))) {}

SystemCapture::~SystemCapture() = default;

void SystemCapture::Tick() { parts_->cycle.Tick(); }

}  // namespace pixgrab
