#pragma once
// How a capture file is named: the capture folder joined with a date-and-time name whose
// fields are written without padding.

#include <windows.h>

#include <string>
#include <string_view>

#include "win32/paths.h"

namespace pixgrab {

// Day, month, year, "_", hour, minute, second, each as plain decimal digits: 6122026_14305.
std::wstring CaptureFileName(const SYSTEMTIME& when);

// FolderWithSeparator(folder) + CaptureFileName(when) + extension (".bmp" or ".jpg").
std::wstring CapturePath(std::wstring_view folder, const SYSTEMTIME& when, std::wstring_view extension);

}  // namespace pixgrab
