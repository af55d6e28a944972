#pragma once
// A scroll bar control used as a value picker, like the classic forms' scroll bar: a range,
// a value, and small and large steps taken on arrow and trough clicks.

#include <windows.h>

namespace pixgrab {

void SetScrollBarRange(HWND bar, int minimum, int maximum, int value);
int ScrollBarValue(HWND bar);

// Moves the bar as asked by a WM_HSCROLL/WM_VSCROLL request (its LOWORD(wParam)).
void ApplyScrollRequest(HWND bar, int request, int smallChange, int largeChange);

}  // namespace pixgrab
