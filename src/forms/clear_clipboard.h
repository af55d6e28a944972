#pragma once
// Emptying the system clipboard, waiting briefly when another program has it open.

#include <windows.h>

namespace pixgrab {

// Empties the clipboard (all formats), with `owner` as the window that opens it. Tries a few
// times over about a tenth of a second; false when the clipboard stayed busy or refused.
bool ClearClipboard(HWND owner);

}  // namespace pixgrab
