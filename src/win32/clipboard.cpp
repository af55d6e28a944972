#include "win32/clipboard.h"

#include <cstring>
#include <optional>

#include "win32/errors.h"
#include "win32/handles.h"

namespace pixgrab {
namespace {

constexpr int kAttempts = 5;
constexpr DWORD kPauseMs = 20;

// Opened for `owner`, trying a few times while another program holds the clipboard open.
bool OpenWithPatience(HWND owner, std::optional<OpenedClipboard>& clipboard) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0) ::Sleep(kPauseMs);
        clipboard.emplace(owner);
        if (*clipboard) return true;
    }
    return false;
}

// The system's reason alone: the caller says what could not be done.
[[noreturn]] void ThrowReason() {
    const DWORD code = ::GetLastError();
    throw Error(SystemMessage(code), code);
}

}  // namespace

bool ClearClipboard(HWND owner) {
    std::optional<OpenedClipboard> clipboard;
    return OpenWithPatience(owner, clipboard) && ::EmptyClipboard() != FALSE;
}

void PutTextOnClipboard(HWND owner, const std::wstring& text) {
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    UniqueGlobal block(::GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!block) ThrowReason();
    {
        GlobalLockScope<wchar_t> locked(block.get());
        if (!locked.get()) ThrowReason();
        std::memcpy(locked.get(), text.c_str(), bytes);
    }
    std::optional<OpenedClipboard> clipboard;
    if (!OpenWithPatience(owner, clipboard)) ThrowReason();
    if (!::EmptyClipboard()) ThrowReason();
    if (!::SetClipboardData(CF_UNICODETEXT, block.get())) ThrowReason();
    block.release();  // the clipboard owns it now
}

}  // namespace pixgrab
