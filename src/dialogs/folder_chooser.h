#pragma once
// The folder chooser `explorar`: a modal dialog over the main window in which the user picks the
// capture folder from a drive list and a directory list. It is made anew at every opening, reads
// its texts from the language file each time, and starts at the process's current directory.

#include <windows.h>

#include <string>

namespace pixgrab {

inline constexpr wchar_t kFolderChooserClassName[] = L"VexaPixgrabExplorar";

// Where an accepted folder goes: the main window shows it in camino, stores it as the capture
// folder setting and lists its images, in that order.
class FolderChooserHost {
public:
    virtual ~FolderChooserHost() = default;
    // `folder` is the directory list's current folder, unchanged. Throwing pixgrab::Error keeps the
    // chooser open after its message has been shown.
    virtual void AcceptCaptureFolder(const std::wstring& folder) = 0;
};

// Shows the chooser over `owner` and returns once it has closed. The owner takes no input
// meanwhile, but its messages, timer ticks included, keep being dispatched. A WM_QUIT that arrives
// meanwhile closes the chooser and is posted again for the caller's loop. Throws pixgrab::Error
// when the chooser cannot be made; a language text that is missing ends the program.
void OpenFolderChooser(HWND owner, FolderChooserHost& host);

}  // namespace pixgrab
