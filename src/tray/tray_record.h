#pragma once
// The one notification-area record of the program, and the two things ever done with it: add the
// icon and delete it.

#include <windows.h>

#include <shellapi.h>

#include <array>

#include "win32/product.h"

namespace pixgrab {

// The shell reports mouse events over the icon with this message. A private message, because the
// window's own WM_MOUSEMOVE would let pointer movement over the client area pass for tray clicks.
inline constexpr UINT kTrayCallbackMessage = WM_APP + 0x50;

inline constexpr UINT kTrayIconId = 1;
inline constexpr UINT kTrayFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
inline constexpr const wchar_t* kTrayTip = product::kName;

// The first-version ANSI layout ends with a 64-character tip.
inline constexpr size_t kTrayTipLength = 64;
inline constexpr DWORD kTrayRecordSize = NOTIFYICONDATAA_V1_SIZE;

// "Vexa Pixgrab", one NUL, then spaces to 64 characters, in the ANSI code page. The shell stops at
// the NUL, so the padding never shows.
std::array<char, kTrayTipLength> TrayTipField();

class TrayRecord {
public:
    using NotifyFunction = BOOL(WINAPI*)(DWORD message, PNOTIFYICONDATAA record);

    // The shell function is a parameter so a test can see exactly what would be sent.
    explicit TrayRecord(NotifyFunction notify = ::Shell_NotifyIconA) noexcept;
    TrayRecord(const TrayRecord&) = delete;
    TrayRecord& operator=(const TrayRecord&) = delete;

    // Writes every field again, for the window and icon of this moment.
    void FillForMinimise(HWND window, HICON icon, UINT callbackMessage = kTrayCallbackMessage);

    // NIM_ADD with the current contents; whether the shell took the icon.
    bool Add();

    // NIM_DELETE with the current contents. Harmless when there is no icon: the shell refuses it
    // quietly, and a record never filled goes out as it is, all zero.
    void Remove();

    const NOTIFYICONDATAA& data() const noexcept { return record_; }

private:
    NotifyFunction notify_;
    // The whole structure is kept, zeroed, so the shell can never read past it; cbSize tells it to
    // look at the first-version fields only.
    NOTIFYICONDATAA record_{};
};

}  // namespace pixgrab
