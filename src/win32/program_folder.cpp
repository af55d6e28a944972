#include "win32/program_folder.h"

#include <windows.h>

#include "win32/errors.h"
#include "win32/paths.h"

namespace pixgrab {

std::wstring ProgramFolder() {
    // The path may be longer than MAX_PATH (a long-path-aware folder), so grow until it fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(path.size());
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0) ThrowLastError(L"GetModuleFileNameW");
        if (length < size) {
            path.resize(length);
            break;
        }
        if (path.size() >= 32768) ThrowWin32Error(L"GetModuleFileNameW", ERROR_INSUFFICIENT_BUFFER);
        path.resize(path.size() * 2);
    }
    return FolderOfFilePath(path);
}

}  // namespace pixgrab
