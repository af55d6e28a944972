#pragma once
// The system clipboard as the capture engine reads it: a copy of the picture is taken quickly and
// the clipboard closed at once, and the copy made into a picture only then.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "capture/capture_engine.h"
#include "capture/clipboard_claim.h"
#include "win32/handles.h"

namespace pixgrab {

class ClipboardReader : public CaptureClipboard {
public:
    // `owner` empties the clipboard, on its own thread. Take opens the clipboard with a window of the
    // reader's own, made here: one opener per thread, so the two never share an open clipboard.
    explicit ClipboardReader(HWND owner);
    DWORD Sequence() override { return ::GetClipboardSequenceNumber(); }
    Reading Take(DWORD seen, size_t budgetBytes) override;
    void EmptyIfUnchanged(DWORD sequence) override;

private:
    struct Copied;
    // Copies the picture in `format` out of the open clipboard, unless it would not fit in
    // `budgetBytes` or another running copy of the program took it first.
    Status CopyPicture(UINT format, DWORD sequence, size_t budgetBytes, Copied& copied);
    // Taken when a picture of `pixelBytes` fits the budget and no other copy claimed it first.
    Status Admit(size_t pixelBytes, DWORD sequence, size_t budgetBytes);

    HWND owner_;
    UniqueWindow reader_;
    ClipboardClaim claim_;
};

// True when the clipboard offers a bitmap in any of the forms the system converts between.
bool ClipboardHasBitmap();
// True when the clipboard offers a picture in a form the reader takes: a bitmap in any of the forms
// the system converts between, or a PNG image under the registered format "PNG".
bool ClipboardHasImage();

// Whether the clipboard's owner marked what it holds as not for clipboard monitors and history, as
// password managers do. The clipboard must be open.
bool ClipboardIsPrivate();

}  // namespace pixgrab
