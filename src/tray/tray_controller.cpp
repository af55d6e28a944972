#include "tray/tray_controller.h"

#include "tray/tray_notification.h"

namespace pixgrab {

TrayController::TrayController(HWND mainWindow, HICON icon, HMENU trayPopup, TrayRecord::NotifyFunction notify,
                               TrayBalloon::NotifyFunction balloonNotify) noexcept
    : window_(mainWindow),
      icon_(icon),
      popup_(trayPopup),
      taskbarCreated_(::RegisterWindowMessageW(L"TaskbarCreated")),
      record_(notify),
      balloon_(balloonNotify) {}

bool TrayController::HandleMessage(UINT message, LPARAM lParam) {
    if (message == kTrayCallbackMessage) {
        OnTrayMessage(lParam);
        return true;
    }
    if (taskbarCreated_ != 0 && message == taskbarCreated_) {
        OnTaskbarCreated();
        return true;
    }
    return false;
}

void TrayController::OnSize(WPARAM sizeType) {
    if (sizeType != SIZE_MINIMIZED) return;
    record_.FillForMinimise(window_, icon_);
    // A second minimise while in the tray finds its icon already there: the add fails, the window
    // stays reachable through that icon.
    if (record_.Add()) inTray_ = true;
    if (inTray_) ::ShowWindow(window_, SW_HIDE);
}

void TrayController::OnTrayMessage(LPARAM lParam) {
    switch (DecodeTrayNotification(lParam)) {
        case TrayAction::Restore:
            Restore();
            break;
        case TrayAction::OpenMenu:
            OpenMenu();
            break;
        case TrayAction::None:
            break;
    }
}

void TrayController::Restore() {
    ::ShowWindow(window_, SW_RESTORE);
    ::SetForegroundWindow(window_);
    ::ShowWindow(window_, SW_SHOW);
    record_.Remove();  // a balloon goes with its icon
    inTray_ = false;
    balloonUp_ = false;
}

bool TrayController::ShowNotice(const std::wstring& text) {
    if (!inTray_) return false;
    balloonUp_ = balloon_.Show(window_, product::kName, text);
    return balloonUp_;
}

void TrayController::ClearNotice() {
    if (!balloonUp_) return;
    balloonUp_ = false;
    if (inTray_) balloon_.Hide(window_);
}

void TrayController::OpenMenu() {
    // Without the foreground the menu would not close when the user clicks elsewhere.
    ::SetForegroundWindow(window_);
    POINT pointer{};
    ::GetCursorPos(&pointer);
    ::TrackPopupMenu(popup_, TPM_LEFTALIGN | TPM_LEFTBUTTON, pointer.x, pointer.y, 0, window_, nullptr);
    // Lets the menu's modal loop see a message, so a second right click behaves (KB135788).
    ::PostMessageW(window_, WM_NULL, 0, 0);
}

void TrayController::OnTaskbarCreated() {
    if (!inTray_) return;
    if (record_.Add()) return;
    // Hidden without an icon the window could not be reached: back to the taskbar, minimised.
    inTray_ = false;
    ::ShowWindow(window_, SW_SHOWMINNOACTIVE);
}

void TrayController::OnUnload() {
    record_.Remove();
    inTray_ = false;
    balloonUp_ = false;
}

}  // namespace pixgrab
