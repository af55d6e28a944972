#pragma once
// Windows read from outside, the way another program (or a test driving one) sees them. Each
// works on a window of this process as well.

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

namespace pixgrab::testing {

// A control of a window (of this program or another) by its id, wherever it sits among the
// window's descendants; null when there is none.
HWND FindControl(HWND window, UINT id);

// The window's text, asked for with WM_GETTEXT; empty when the window does not answer in 5 s.
std::wstring WindowText(HWND window);
// The items of a list box, in their order.
std::vector<std::wstring> ListBoxItems(HWND list);
// The window's thread answers a message within the time: the program is not hung.
bool IsResponsive(HWND window, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// The process's top-level window of the class (visible ones only, unless told), or nullptr.
HWND TopLevelWindowOf(DWORD processId, const wchar_t* className, bool visibleOnly = true);

RECT ClientRectOnScreen(HWND window);
RECT ChildRectInParentClient(HWND child, HWND parent);

// The DPI the window is shown at, found here and not with the program's own DPI code.
UINT DpiOf(HWND window);
// Twips to pixels at `dpi`, rounded as MulDiv rounds: the tests' own reckoning of what the
// program's layout should give.
int PixelsForTwips(int twips, UINT dpi);

}  // namespace pixgrab::testing
