#pragma once
// The real VexaPixgrab.exe, run from a private copy of its folder and watched from outside.

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/temp_folder.h"
#include "win32/handles.h"

namespace pixgrab::testing {

// A capture tick comes every 3 s; this leaves room for a slow machine.
inline constexpr std::chrono::milliseconds kCaptureWait{15000};

// A copy of the shipped program folder (exe, DIjpg.dll, language file, help) in a folder of its
// own, so each test has its own program folder and default capture folder.
class ProgramCopy {
public:
    struct Options {
        std::wstring subfolder = L"Vexa Pixgrab";  // the program folder's own name
        bool withEncoder = true;                   // copy DIjpg.dll
        std::optional<std::string> languageFile;   // replaces idioma.lng (raw bytes); empty string = none
    };
    ProgramCopy();
    // Throws pixgrab::Error when a file cannot be copied.
    explicit ProgramCopy(const Options& options);

    const std::wstring& folder() const noexcept { return folder_; }
    std::wstring exe() const { return folder_ + L"\\VexaPixgrab.exe"; }
    std::wstring defaultCaptureFolder() const { return folder_ + L"\\imagenes\\"; }

private:
    TempFolder temp_;
    std::wstring folder_;
};

// The program started, and ended at the end of the scope if it is still running.
class RunningProgram {
public:
    // Throws pixgrab::Error when the program cannot be started. It works in `workingFolder`, or in
    // this process's working folder when none is given.
    explicit RunningProgram(const std::wstring& exe, const std::wstring& workingFolder = {});
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    ~RunningProgram();

    DWORD processId() const noexcept { return processId_; }
    HANDLE process() const noexcept { return process_.get(); }
    // The program's visible top-level window with the class, waiting up to `timeout` for it;
    // nullptr when it did not come or the program ended.
    HWND WaitForWindow(const wchar_t* className, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Any top-level window of the program (visible or not) with the class, or nullptr.
    HWND FindWindowOfClass(const wchar_t* className, bool visibleOnly = true) const;
    bool HasExited() const;
    bool WaitForExit(std::chrono::milliseconds timeout);
    DWORD ExitCode() const;
    void Kill();

private:
    UniqueKernelHandle process_;
    DWORD processId_ = 0;
};

// A program run to its end, with what it wrote to its output and error streams.
struct FinishedRun {
    bool ended = false;  // false: still running when the time ran out, and ended then
    DWORD exitCode = 0;
    std::string output;
};
// Runs the command line with this process's environment, collecting both streams. Throws
// pixgrab::Error when it cannot be started.
FinishedRun RunToEnd(const std::wstring& commandLine, std::chrono::milliseconds timeout);

}  // namespace pixgrab::testing
