#include "capture/capture_files.h"

#include <windows.h>

#include "win32/errors.h"
#include "win32/paths.h"

namespace pixgrab {
namespace {

bool IsFolder(const std::wstring& path) {
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

void CreateFolderTree(const std::wstring& folder) {
    const std::wstring path(TrimTrailingSeparators(folder));
    // A drive ("C:"), a root ("\") or nothing: there is nothing to create.
    if (path.empty() || path == L"\\" || (path.size() == 2 && path[1] == L':')) return;
    if (IsFolder(path)) return;

    const size_t separator = path.find_last_of(L"\\/");
    if (separator != std::wstring::npos && separator > 0) CreateFolderTree(path.substr(0, separator));

    if (!::CreateDirectoryW(path.c_str(), nullptr)) {
        DWORD code = ::GetLastError();
        if (code == ERROR_ALREADY_EXISTS && IsFolder(path)) return;
        if (code == ERROR_ALREADY_EXISTS) {
            throw Error(L"The capture folder " + path + L" cannot be created: a file of that name is in the way",
                        code);
        }
        ThrowWin32Error(L"The capture folder " + path + L" cannot be created", code);
    }
}

}  // namespace pixgrab
