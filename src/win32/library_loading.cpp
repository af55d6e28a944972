#include "win32/library_loading.h"

#include <windows.h>

#include "win32/paths.h"

namespace pixgrab {

bool RestrictDllSearchToSystemFolder() noexcept {
    return ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;
}

UniqueLibrary LoadSystemLibrary(const wchar_t* name) noexcept {
    return UniqueLibrary(::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

UniqueLibrary LoadOwnLibrary(const std::wstring& fullPath) noexcept {
    // A relative name would be looked for in whatever folder the search allows; only a full path
    // says which file is meant.
    if (!IsFullPath(fullPath)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return UniqueLibrary();
    }
    return UniqueLibrary(::LoadLibraryExW(fullPath.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
}

}  // namespace pixgrab
