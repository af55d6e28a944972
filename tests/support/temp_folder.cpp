/*
 * Makes a uniquely named folder per TempFolder and removes its whole tree on destruction; names
 * join the hint, the process id and a counter shared by every TempFolder in the process.
 */
#include "support/temp_folder.h"

#include <windows.h>

#include "support/files.h"
#include "win32/errors.h"

namespace pixgrab::testing {

std::wstring TempPath() {
    wchar_t path[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, path);
    // Zero means failure; a length above MAX_PATH means the buffer was too small.
    if (length == 0 || length > MAX_PATH) ThrowLastError(L"no temporary folder");
    return std::wstring(path, length);
}

TempFolder::TempFolder(const std::wstring& hint, const std::wstring& parent) {
    static unsigned counter = 0;
    // Adds a backslash only when the parent lacks one; an empty parent leaves the name relative to
    // the working folder.
    const std::wstring base = parent.empty() || parent.back() == L'\\' ? parent : parent + L"\\";
    for (;;) {
        path_ = base + hint + L"-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
        if (::CreateDirectoryW(path_.c_str(), nullptr)) return;
        // Left behind by an earlier run that had this process id: take the next number.
        if (::GetLastError() != ERROR_ALREADY_EXISTS) ThrowLastError(L"cannot create " + path_);
    }
}

TempFolder::~TempFolder() { RemoveTree(path_); }

std::wstring TempFolder::Write(const std::wstring& name, const std::string& bytes) const {
    const std::wstring path = *this / name;
    WriteFileBytes(path, bytes);
    return path;
}

}  // namespace pixgrab::testing
