#pragma once
// What a mouse event over the tray icon asks for.

#include <windows.h>

namespace pixgrab {

enum class TrayAction { None, Restore, OpenMenu };

// The first-version record makes the shell pass the mouse message's number in the low word of
// lParam: left button up or double-click restores, as does a click on the icon's balloon
// (NIN_BALLOONUSERCLICK); right button up opens the tray menu; anything else (moves, presses,
// right double-click, the balloon shown or timed out) does nothing.
TrayAction DecodeTrayNotification(LPARAM lParam) noexcept;

}  // namespace pixgrab
