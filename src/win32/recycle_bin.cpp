#include "win32/recycle_bin.h"

#include <shellapi.h>

#include "win32/errors.h"

namespace pixgrab {

void MoveToRecycleBin(HWND owner, const std::wstring& path) {
    // The shell reads a list of paths, each ended by a zero, the list by one more.
    std::wstring list = path;
    list.append(2, L'\0');
    SHFILEOPSTRUCTW operation{};
    operation.hwnd = owner;
    operation.wFunc = FO_DELETE;
    operation.pFrom = list.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI | FOF_WANTNUKEWARNING;
    const int result = ::SHFileOperationW(&operation);
    if (operation.fAnyOperationsAborted) throw Error(SystemMessage(ERROR_CANCELLED), ERROR_CANCELLED);
    // The shell's answers are not all system error numbers; the file's presence settles it.
    if (result != 0 && ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        throw Error(SystemMessage(static_cast<DWORD>(result)), static_cast<DWORD>(result));
    }
}

}  // namespace pixgrab
