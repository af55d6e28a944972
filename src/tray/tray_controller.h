#pragma once
// The main window's life in the notification area: minimising hides it behind the tray icon, the
// icon's clicks and the tray menu bring it back, and unloading leaves no icon behind.

#include <windows.h>

#include "tray/tray_record.h"

namespace pixgrab {

class TrayController {
public:
    // trayPopup is the tray menu itself (the popup that TrackPopupMenu shows), owned by the caller.
    // Its commands arrive as WM_COMMAND at mainWindow, the normal way.
    TrayController(HWND mainWindow, HICON icon, HMENU trayPopup,
                   TrayRecord::NotifyFunction notify = ::Shell_NotifyIconA) noexcept;
    TrayController(const TrayController&) = delete;
    TrayController& operator=(const TrayController&) = delete;

    // The tray's own messages: the icon's notifications (kTrayCallbackMessage) and the taskbar
    // coming back after Explorer restarted. False for any other message.
    bool HandleMessage(UINT message, LPARAM lParam);

    // WM_SIZE: only a minimise acts. The window is hidden only when the shell took the icon;
    // otherwise it stays minimised on the taskbar, so it can always be reached.
    void OnSize(WPARAM sizeType);

    // kTrayCallbackMessage: restore on left button up or double-click, tray menu on right button up.
    void OnTrayMessage(LPARAM lParam);

    // Normal state, foreground, shown, then the icon removed. Also the tray menu's Restore entry.
    void Restore();

    // The taskbar came back: a restarted Explorer has forgotten the icon; add it again while the
    // window is in the tray, or put the window back on the taskbar if the shell refuses it.
    void OnTaskbarCreated();

    // The main window's unload (WM_DESTROY): delete the icon, whatever the state.
    void OnUnload();

    bool inTray() const noexcept { return inTray_; }
    const TrayRecord& record() const noexcept { return record_; }

private:
    void OpenMenu();

    HWND window_;
    HICON icon_;
    HMENU popup_;
    // Explorer broadcasts this registered message when it (re)creates the taskbar; icons must be
    // added again. Its number is known only at run time.
    UINT taskbarCreated_;
    TrayRecord record_;
    bool inTray_ = false;
};

}  // namespace pixgrab
