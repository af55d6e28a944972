// Asks for one library by bare name, as a system component does, and says where it came from:
//   dll_search_probe [--restricted] NAME
// With --restricted it first narrows the search exactly as the program does at its start
// (win32/library_loading.h). Exit code: 1 the copy in the probe's own folder was loaded, 2 one from
// elsewhere (the system folder), 3 none. Imports nothing but the C runtime and kernel32, so no
// library is already loaded before it asks.

#include <windows.h>

#include <cwchar>
#include <string>

#include "win32/library_loading.h"

int wmain(int argc, wchar_t** argv) {
    int next = 1;
    if (next < argc && std::wcscmp(argv[next], L"--restricted") == 0) {
        if (!pixgrab::RestrictDllSearchToSystemFolder()) return 4;
        ++next;
    }
    if (next >= argc) return 5;
    const HMODULE library = ::LoadLibraryW(argv[next]);
    if (!library) return 3;
    wchar_t loaded[MAX_PATH], self[MAX_PATH];
    ::GetModuleFileNameW(library, loaded, MAX_PATH);
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self);
    folder.resize(folder.find_last_of(L'\\') + 1);
    return _wcsnicmp(loaded, folder.c_str(), folder.size()) == 0 ? 1 : 2;
}
