#pragma once
// Opening and emptying the system clipboard, waiting briefly when another program has it open.

#include <windows.h>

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

}  // namespace pixgrab
