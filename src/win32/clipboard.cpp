#include "win32/clipboard.h"

namespace pixgrab {
namespace {

constexpr int kAttempts = 5;
constexpr DWORD kPauseMs = 20;

}  // namespace

bool ClearClipboard(HWND owner) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0) ::Sleep(kPauseMs);
        OpenedClipboard clipboard(owner);
        if (clipboard) return ::EmptyClipboard() != FALSE;
    }
    return false;
}

}  // namespace pixgrab
