#pragma once
// Where the program's libraries may come from. A portable program is often started from a
// downloads folder, where anyone may have left a DLL under a system library's name: the default
// search would find it there first. So the search is narrowed to the system's folder at start-up,
// system libraries are asked for in that folder only, and the program's own libraries are taken by
// full path from its own folder and nowhere else.

#include <string>

#include "win32/handles.h"

namespace pixgrab {

// From here on, a library asked for by bare name, by this program or by any system component in
// it, is looked for in the system folder only (never the program's folder, the working folder or
// PATH). The first thing the program does. False when the system cannot narrow the search.
bool RestrictDllSearchToSystemFolder() noexcept;

// A system library by name (e.g. "shell32.dll"), from the system folder only. Empty on failure,
// with the reason in GetLastError.
UniqueLibrary LoadSystemLibrary(const wchar_t* name) noexcept;

// One of the program's own libraries by its full path; whatever it needs in turn comes from the
// system folder only. A relative path or a bare name is refused (ERROR_INVALID_PARAMETER) rather
// than searched for. Empty on failure, with the reason in GetLastError.
UniqueLibrary LoadOwnLibrary(const std::wstring& fullPath) noexcept;

}  // namespace pixgrab
