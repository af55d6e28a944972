#include "tray/tray_notification.h"

namespace pixgrab {

TrayAction DecodeTrayNotification(LPARAM lParam) noexcept {
    switch (LOWORD(lParam)) {
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
            return TrayAction::Restore;
        case WM_RBUTTONUP:
            return TrayAction::OpenMenu;
        default:
            return TrayAction::None;
    }
}

}  // namespace pixgrab
