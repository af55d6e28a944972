#pragma once
// A notice shown as a balloon over the program's tray icon. The icon itself is added and removed
// with its first-version record, which has no room for a balloon; the balloon is a modify of the
// same icon (same window, same id) with the later, wider record, sent on its own.

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace pixgrab {

class TrayBalloon {
public:
    using NotifyFunction = BOOL(WINAPI*)(DWORD message, PNOTIFYICONDATAW record);

    // The shell function is a parameter so a test can see exactly what would be sent.
    explicit TrayBalloon(NotifyFunction notify = ::Shell_NotifyIconW) noexcept : notify_(notify) {}

    // Shows `text` under `title`, with the error icon, over the icon of `window`. Texts longer than
    // the record holds are cut. False when the shell refused it (there is no icon).
    bool Show(HWND window, const std::wstring& title, const std::wstring& text);
    // Takes the balloon away if it is still up (or not yet shown).
    void Hide(HWND window);

private:
    NotifyFunction notify_;
};

}  // namespace pixgrab
