#include "app/program_folder.h"

#include <windows.h>

#include "forms/errors.h"

namespace pixgrab {

std::wstring FolderOfModulePath(std::wstring_view modulePath) {
    const size_t separator = modulePath.find_last_of(L"\\/");
    if (separator == std::wstring_view::npos) return std::wstring(modulePath);
    std::wstring folder(modulePath.substr(0, separator));
    // "C:" (or "\\?\C:") alone names the drive's current folder, not its root: keep the root's
    // backslash.
    if (!folder.empty() && folder.back() == L':') folder += L'\\';
    return folder;
}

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
    return FolderOfModulePath(path);
}

}  // namespace pixgrab
