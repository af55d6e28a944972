/*
 * Calls the shell's opener through a function pointer looked up by name from source_, which
 * defaults to shell32.dll and ShellExecuteW. The library is loaded from the system folder on the
 * first Execute. It then stays loaded for the object's lifetime, so the cached pointer remains
 * valid. ShellExecuteFailureText turns a failing answer into the system's message text.
 */
#include "win32/shell_opener.h"

#include <shellapi.h>

#include "win32/errors.h"
#include "win32/library_loading.h"

namespace pixgrab {

ShellOpener::ShellOpener(ShellOpenerSource source) : source_(std::move(source)) {}

ShellOpener::Function ShellOpener::Resolve() {
    // Only a successful lookup is cached; after a throw function_ stays null and the next call
    // tries again.
    if (function_) return function_;
    UniqueLibrary library = LoadSystemLibrary(source_.library.c_str());
    if (!library) ThrowLastError(L"Loading " + source_.library);
    FARPROC entry = ::GetProcAddress(library.get(), source_.entryPoint.c_str());
    if (!entry) ThrowLastError(L"Finding the shell's opener");
    function_ = reinterpret_cast<Function>(reinterpret_cast<void*>(entry));
    // The library is kept only once the entry is found. On the throws above, the local
    // UniqueLibrary releases it instead.
    library_ = std::move(library);
    return function_;
}

INT_PTR ShellOpener::Execute(HWND owner, const wchar_t* verb, const std::wstring& file, const std::wstring& parameters,
                             int show) {
    HINSTANCE answer = Resolve()(owner, verb, file.c_str(), parameters.c_str(), L"", show);
    return reinterpret_cast<INT_PTR>(answer);
}

std::wstring ShellExecuteFailureText(INT_PTR answer) {
    // The small answers are the old error numbers, which the system's messages share, but for two
    // of the shell's own.
    switch (answer) {
        case SE_ERR_NOASSOC: return SystemMessage(ERROR_NO_ASSOCIATION);
        // Both association answers map to the same system message.
        case SE_ERR_ASSOCINCOMPLETE: return SystemMessage(ERROR_NO_ASSOCIATION);
        case SE_ERR_SHARE: return SystemMessage(ERROR_SHARING_VIOLATION);
        case SE_ERR_OOM: return SystemMessage(ERROR_NOT_ENOUGH_MEMORY);
        case SE_ERR_DDETIMEOUT:
        case SE_ERR_DDEFAIL:
        case SE_ERR_DDEBUSY: return SystemMessage(ERROR_DDE_FAIL);
        case SE_ERR_DLLNOTFOUND: return SystemMessage(ERROR_DLL_NOT_FOUND);
        // Other small answers, such as 2 for a missing file, share their number with the system
        // error.
        default: return SystemMessage(static_cast<DWORD>(answer));
    }
}

}  // namespace pixgrab
