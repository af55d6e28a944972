#pragma once
// The folder that holds the executable. The language file, the help page and the default capture
// folder are found by joining a fixed suffix (which starts with a backslash) to it.

#include <string>
#include <string_view>

namespace pixgrab {

// The folder of the running executable as the system reports it: no trailing backslash, except at a
// drive root ("C:\"). Throws pixgrab::Error when the system cannot say where the executable is.
std::wstring ProgramFolder();

}  // namespace pixgrab
