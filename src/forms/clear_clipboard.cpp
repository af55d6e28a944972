/*
 * Retries opening the clipboard, since another program may hold it, then empties it inside a scope
 * that closes it again.
 */
#include "forms/clear_clipboard.h"

namespace pixgrab {
namespace {

constexpr int kAttempts = 5;
constexpr DWORD kPauseMs = 20;

// OpenClipboard/CloseClipboard as a scope.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) noexcept : open_(::OpenClipboard(owner) != FALSE) {}
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    ~OpenedClipboard() { if (open_) ::CloseClipboard(); }
    explicit operator bool() const noexcept { return open_; }

private:
    bool open_;
};

}  // namespace

bool ClearClipboard(HWND owner) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Five attempts with 20 ms pauses between them wait at most 80 ms.
        if (attempt > 0) ::Sleep(kPauseMs);
        OpenedClipboard clipboard(owner);
        // The first successful open decides the result.
        if (clipboard) return ::EmptyClipboard() != FALSE;
    }
    return false;
}

}  // namespace pixgrab
