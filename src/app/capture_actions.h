#pragma once
// What the image list offers for a capture: open it in the system's image viewer, show it selected
// in its folder, copy its path, move it to the Recycle Bin. Each failure comes back as one text for
// the user, in the language file's words, with the system's reason.

#include <windows.h>

#include <string>

#include "win32/shell_opener.h"

namespace pixgrab {

enum class CaptureAction { Open, ShowInFolder, CopyPath, Delete };

class CaptureActions {
public:
    // `shell` is where Open and Show in folder go: the shell's opener, or a test's stand-in.
    explicit CaptureActions(ShellOpenerSource shell = {});

    // Carries out `action` on the capture at `path` (a full path), with `owner` owning whatever
    // appears. Throws Error with the text to show: what could not be done and why, or that the
    // capture is no longer in the folder.
    void Run(CaptureAction action, const std::wstring& path, HWND owner);

private:
    void Open(const std::wstring& path, HWND owner);
    void ShowInFolder(const std::wstring& path, HWND owner);
    void CopyPath(const std::wstring& path, HWND owner);
    void Delete(const std::wstring& path, HWND owner);

    ShellOpener shell_;
};

// Explorer's command line that opens the file's folder with the file selected.
std::wstring ExplorerSelectArguments(const std::wstring& path);

}  // namespace pixgrab
