#pragma once
// Deleting a file the way the desktop does: into the Recycle Bin, from which the user can take it
// back.

#include <windows.h>

#include <string>

namespace pixgrab {

// Moves the file at `path` (a full path) to the Recycle Bin without asking. Where the bin cannot take
// it, the shell asks before deleting it for good, so nothing is lost unasked. Throws Error when the
// file stays where it was.
void MoveToRecycleBin(HWND owner, const std::wstring& path);

}  // namespace pixgrab
