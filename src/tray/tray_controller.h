#pragma once
// The main window's life in the notification area: minimising hides it behind the tray icon, the
// icon's clicks and the tray menu bring it back, and unloading leaves no icon behind.

#include <windows.h>

#include <string>

#include "tray/tray_balloon.h"
#include "tray/tray_record.h"

namespace pixgrab {

class TrayController {
public:
    // trayPopup is the tray menu itself (the popup that TrackPopupMenu shows), owned by the caller.
    // Its commands arrive as WM_COMMAND at mainWindow, the normal way.
    TrayController(HWND mainWindow, HICON icon, HMENU trayPopup,
                   TrayRecord::NotifyFunction notify = ::Shell_NotifyIconA,
                   TrayBalloon::NotifyFunction balloonNotify = ::Shell_NotifyIconW) noexcept;
    TrayController(const TrayController&) = delete;
    TrayController& operator=(const TrayController&) = delete;

    // The tray's own messages: the icon's notifications (kTrayCallbackMessage) and the taskbar
    // coming back after Explorer restarted. False for any other message.
    bool HandleMessage(UINT message, LPARAM lParam);

    // WM_SIZE: only a minimise acts. The window is hidden only when the shell took the icon;
    // otherwise it stays minimised on the taskbar, so it can always be reached.
    void OnSize(WPARAM sizeType);

    // kTrayCallbackMessage: restore on left button up, double-click or a click on the balloon, tray
    // menu on right button up.
    void OnTrayMessage(LPARAM lParam);

    // While the window is in the tray, where nothing else of it can be seen: a balloon over the
    // icon with `text`, titled with the program's name. Nothing while the window is shown. True when
    // a balloon went up.
    bool ShowNotice(const std::wstring& text);
    // The notice no longer holds: a balloon still up goes.
    void ClearNotice();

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
    TrayBalloon balloon_;
    bool inTray_ = false;
    bool balloonUp_ = false;  // shown, and neither cleared nor gone with the icon
};

}  // namespace pixgrab
