#include "capture/capture_cycle.h"

#include <exception>

#include "capture/naming.h"
#include "win32/errors.h"
#include "win32/paths.h"
#include "win32/text.h"

namespace pixgrab {
namespace {

// Clears the running flag however the tick ends.
class RunningScope {
public:
    explicit RunningScope(bool& flag) noexcept : flag_(flag) { flag_ = true; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;
    ~RunningScope() { flag_ = false; }

private:
    bool& flag_;
};

}  // namespace

CaptureCycle::CaptureCycle(CaptureView& view, CaptureClipboard& clipboard, CaptureClock& clock,
                           CaptureWriter& writer, CaptureFiles& files)
    : view_(view), clipboard_(clipboard), clock_(clock), writer_(writer), files_(files) {}

void CaptureCycle::Tick() {
    // A modal loop inside a tick (the system's own, or one of ours) still dispatches WM_TIMER.
    if (running_) return;
    RunningScope running(running_);
    try {
        Capture();
    } catch (const Error& error) {
        // Keyed without the file name, which changes every second while the same fault persists.
        ReportFailure(view_.CaptureFolder() + L"|" + std::to_wstring(error.code()) +
                          (error.code() == 0 ? error.message() : std::wstring()),
                      error.message());
    } catch (const std::bad_alloc&) {
        ReportFailure(L"memory", L"Not enough memory to capture the image.");
    } catch (const std::exception& error) {
        ReportFailure(WidenUtf8(error.what()), WidenUtf8(error.what()));
    }
}

void CaptureCycle::Capture() {
    CaptureClipboard::Reading reading = clipboard_.Take();
    // A clipboard held open by another program is tried again at the next tick; nothing is lost.
    if (reading.status != CaptureClipboard::Status::Taken) return;

    view_.ShowPicture(std::move(reading.picture));

    const FormatChoice format = view_.Format();
    const wchar_t* extension = format.format == OutputFormat::Bmp ? L".bmp" : L".jpg";
    const std::wstring folder = view_.CaptureFolder();
    const SYSTEMTIME now = clock_.Now();
    const std::wstring folderWithSeparator = FolderWithSeparator(folder);

    // An empty or relative setting would scatter captures over the root or working folder of
    // whatever drive the program was started from; it is a folder that cannot be used.
    if (!IsFullPath(folder)) {
        throw Error(L"The capture folder \"" + folder + L"\" is not a full folder path (such as C:\\Capturas)." +
                    L"\nThe capture stays on the clipboard; choose a folder to save it.");
    }
    files_.EnsureFolder(folderWithSeparator);
    const std::wstring path = UniquePath(folder, now, extension);
    try {
        writer_.Write(view_.HeldPicture(), path, format);
    } catch (const Error& error) {
        throw Error(L"The capture could not be saved as " + path + L"\n" + error.message() +
                        L"\nIt stays on the clipboard and will be saved at the next try.",
                    error.code());
    }

    // Only now is the image safe on disk; a newer image that arrived meanwhile stays for the next tick.
    clipboard_.EmptyIfUnchanged(reading.sequence);
    lastFailure_.clear();
    view_.ClearCaptureFailure();
    view_.RefreshList();
}

// Unpadded names repeat (1 Nov 12:34:05 and 11 Jan 1:23:45 are both 1112026_12345), and two captures
// in one second share a name: number the later ones as Explorer numbers copies.
std::wstring CaptureCycle::UniquePath(const std::wstring& folder, const SYSTEMTIME& when, const wchar_t* extension) {
    std::wstring path = CapturePath(folder, when, extension);
    if (!files_.Exists(path)) return path;
    const std::wstring stem = FolderWithSeparator(folder) + CaptureFileName(when);
    for (int copy = 2;; ++copy) {
        path = stem + L" (" + std::to_wstring(copy) + L")" + extension;
        if (!files_.Exists(path)) return path;
    }
}

void CaptureCycle::ReportFailure(const std::wstring& key, const std::wstring& message) {
    // The same failure at every tick is shown once; it stays in the preview until a capture succeeds.
    if (key == lastFailure_) return;
    lastFailure_ = key;
    view_.ShowCaptureFailure(message);
}

}  // namespace pixgrab
