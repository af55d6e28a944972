#include "capture/temp_file.h"

#include <windows.h>

#include "win32/errors.h"

namespace pixgrab {

TempFile::TempFile() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) ThrowLastError(L"Cannot find the temporary folder");
    wchar_t name[MAX_PATH];
    // Unique number 0: the system picks a free name and creates the file, so two writers (or two
    // running copies of the program) never share one.
    if (::GetTempFileNameW(folder, L"vpg", 0, name) == 0)
        ThrowLastError(L"Cannot create a temporary file in \"" + std::wstring(folder) + L"\"");
    path_ = name;
}

TempFile::~TempFile() { ::DeleteFileW(path_.c_str()); }

}  // namespace pixgrab
