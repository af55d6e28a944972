#pragma once
// The folder chooser's reads of the file system: a folder's subfolders, the drives and where each
// drive stands. None of them changes the process's current directory.

#include <windows.h>

#include <string>
#include <vector>

namespace pixgrab {

// The names of the folders inside `folder` (a full path), in the order the system gives them.
// Hidden and system folders are left out, as Explorer leaves them out by default. Throws
// pixgrab::Error with the system's message when the folder cannot be read.
std::vector<std::wstring> ListSubfolders(const std::wstring& folder);

struct DriveInfo {
    wchar_t letter;      // upper case
    std::wstring root;   // "C:\"
    std::wstring label;  // the volume label; empty when it has none or was not asked for
};

// The drives the system reports, in its order. Labels are read only from fixed and RAM drives, so
// an empty card reader or a lost network share cannot stall the list.
std::vector<DriveInfo> ListDrives();

// The current directory the system keeps for a drive ("C:\work"), or its root when it keeps none.
std::wstring DriveCurrentFolder(wchar_t letter);

// The process's current directory. Throws pixgrab::Error when the system cannot say.
std::wstring ProcessCurrentFolder();

// While it lives, a missing disk or an unready drive fails the call instead of asking the user.
class CriticalErrorsSilenced {
public:
    CriticalErrorsSilenced() noexcept;
    CriticalErrorsSilenced(const CriticalErrorsSilenced&) = delete;
    CriticalErrorsSilenced& operator=(const CriticalErrorsSilenced&) = delete;
    ~CriticalErrorsSilenced();

private:
    DWORD previous_ = 0;
    bool changed_ = false;
};

}  // namespace pixgrab
