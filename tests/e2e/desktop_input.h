#pragma once
// The user's pointer and keyboard on the virtual display, through xdotool: what reaches the running
// program as real input, menus included (another process's menus cannot be read, but they take
// keys and clicks).

#include <windows.h>

#include <string>

namespace pixgrab::e2e {

// Keys typed into the window under the pointer, which is a menu once it is open (it opens with its
// corner under the pointer). The window manager gives the keyboard only to the window it chose, so
// the keys' window is given the focus first. xdotool's exit status.
int TypeKeysUnderPointer(const std::wstring& keys);

// The pointer moved to a point of the screen, then the xdotool actions given ("click 3", ...).
int PointerAt(POINT screen, const std::wstring& actions);

}  // namespace pixgrab::e2e
