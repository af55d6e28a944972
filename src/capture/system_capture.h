#pragma once
// The capture cycle wired to the real clipboard, clock, file system and image writers.

#include <windows.h>

#include <memory>
#include <string>

#include "capture/capture_cycle.h"

namespace pixgrab {

class SystemCapture {
public:
    // `owner` opens the clipboard; `encoderLibrary` is the full path of DIjpg.dll, loaded on the
    // first JPEG capture.
    SystemCapture(HWND owner, CaptureView& view, std::wstring encoderLibrary);
    ~SystemCapture();
    SystemCapture(const SystemCapture&) = delete;
    SystemCapture& operator=(const SystemCapture&) = delete;

    void Tick();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace pixgrab
