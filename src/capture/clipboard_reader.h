#pragma once
// The system clipboard as the capture cycle reads it.

#include <windows.h>

#include "capture/capture_cycle.h"

namespace pixgrab {

class ClipboardReader : public CaptureClipboard {
public:
    explicit ClipboardReader(HWND owner) noexcept : owner_(owner) {}
    Reading Take() override;
    void EmptyIfUnchanged(DWORD sequence) override;

private:
    HWND owner_;
};

// True when the clipboard offers a bitmap in any of the forms the system converts between.
bool ClipboardHasBitmap();
// A bitmap, or a PNG image under the registered format "PNG".
bool ClipboardHasImage();

}  // namespace pixgrab
