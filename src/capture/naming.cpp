/*
 * Builds capture file names from the parts of a SYSTEMTIME and joins them to the capture folder
 * with a separator and the extension given.
 */
#include "capture/naming.h"

namespace pixgrab {

std::wstring CaptureFileName(const SYSTEMTIME& when) {
    // The fields are converted one by one with no padding, so 9:05:07 gives the time part "957".
    return std::to_wstring(when.wDay) + std::to_wstring(when.wMonth) + std::to_wstring(when.wYear) + L"_" +
           std::to_wstring(when.wHour) + std::to_wstring(when.wMinute) + std::to_wstring(when.wSecond);
}

std::wstring CapturePath(std::wstring_view folder, const SYSTEMTIME& when, std::wstring_view extension) {
    return FolderWithSeparator(folder) + CaptureFileName(when) + std::wstring(extension);
}

}  // namespace pixgrab
