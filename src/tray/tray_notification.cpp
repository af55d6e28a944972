/*
 * Maps the low word of a tray callback's lParam to the action it asks for; every other value gives
 * None.
 */
#include "tray/tray_notification.h"

#include <shellapi.h>

namespace pixgrab {

TrayAction DecodeTrayNotification(LPARAM lParam) noexcept {
    switch (LOWORD(lParam)) {
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case NIN_BALLOONUSERCLICK:
            return TrayAction::Restore;
        case WM_RBUTTONUP:
            return TrayAction::OpenMenu;
        default:
            return TrayAction::None;
    }
}

}  // namespace pixgrab
