#pragma once
// Opening and emptying the system clipboard, waiting briefly when another program has it open.

#include <windows.h>

#include <string>

namespace pixgrab {

// OpenClipboard/CloseClipboard as a scope.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) noexcept : open_(::OpenClipboard(owner) != FALSE) {}
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    ~OpenedClipboard() {
        if (open_) ::CloseClipboard();
    }
    explicit operator bool() const noexcept { return open_; }

private:
    bool open_;
};

// Empties the clipboard (all formats), with `owner` as the window that opens it. Tries a few
// times over about a tenth of a second; false when the clipboard stayed busy or refused.
bool ClearClipboard(HWND owner);

// Replaces what the clipboard holds with the text alone (CF_UNICODETEXT), with the same patience.
// Throws Error, with the system's reason, when the clipboard stayed busy or refused the text.
void PutTextOnClipboard(HWND owner, const std::wstring& text);

}  // namespace pixgrab
