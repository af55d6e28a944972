#pragma once
// Per-monitor DPI, looked up at run time so the program still starts where the newer functions are
// missing (it then sees the screen's DPI). Every size in the layouts is in twips.

#include <windows.h>

namespace pixgrab {

inline constexpr UINT kDefaultDpi = 96;
inline constexpr int kTwipsPerInch = 1440;

// The DPI the window is shown at: GetDpiForWindow when the system has it, otherwise the screen's.
UINT WindowDpi(HWND window);

// Twips to pixels at `dpi`, rounded as MulDiv rounds.
inline int TwipsToPixels(int twips, UINT dpi) { return ::MulDiv(twips, static_cast<int>(dpi), kTwipsPerInch); }

// The outer rectangle (at 0, 0) of a window whose client area is `client`, at `dpi`.
RECT WindowRectForClient(SIZE client, DWORD style, DWORD exStyle, bool hasMenu, UINT dpi);

// The system's non-client metrics (message font and the like) scaled for `dpi`.
NONCLIENTMETRICSW NonClientMetricsForDpi(UINT dpi);

}  // namespace pixgrab
