#pragma once
// The end-to-end test driver: starts the real VexaPixgrab.exe from a private copy of the program
// folder and works it from outside, the way a user and other programs would.

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "win32/handles.h"
#include "imaging/picture.h"

namespace pixgrab::e2e {

// The folder that holds the test program and the freshly built VexaPixgrab.exe.
std::wstring BinFolder();

// A folder under %TEMP%, removed with everything in it at the end of the scope.
class TempFolder {
public:
    explicit TempFolder(const std::wstring& hint = L"vpg-e2e");
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();
    const std::wstring& path() const noexcept { return path_; }

private:
    std::wstring path_;
};

void RemoveTree(const std::wstring& path);
void WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);  // empty when the file is missing
bool FileExists(const std::wstring& path);
// Names of the regular files in a folder (not recursive), sorted.
std::vector<std::wstring> FilesIn(const std::wstring& folder);

// A copy of the shipped program folder (exe, DIjpg.dll, language files, help) in a temp folder,
// so each test has its own program folder and default capture folder.
class ProgramCopy {
public:
    struct Options {
        std::wstring subfolder = L"Vexa Pixgrab";  // the program folder's own name
        bool withEncoder = true;                   // copy DIjpg.dll
        std::optional<std::string> languageFile;   // replaces idioma.lng (raw bytes); empty string = none
    };
    ProgramCopy();
    explicit ProgramCopy(const Options& options);
    const std::wstring& folder() const noexcept { return folder_; }
    std::wstring exe() const { return folder_ + L"\\VexaPixgrab.exe"; }
    std::wstring defaultCaptureFolder() const { return folder_ + L"\\imagenes\\"; }

private:
    TempFolder temp_;
    std::wstring folder_;
};

// Keeps the user's capture folder setting as it was before the test, whatever the test does.
class SettingGuard {
public:
    SettingGuard();
    SettingGuard(const SettingGuard&) = delete;
    SettingGuard& operator=(const SettingGuard&) = delete;
    ~SettingGuard();
    void Clear();
    void Set(const std::wstring& value);
    std::optional<std::wstring> Get() const;

private:
    std::optional<std::wstring> saved_;
};

// The running program.
class RunningProgram {
public:
    explicit RunningProgram(const std::wstring& exe);
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    ~RunningProgram();

    DWORD processId() const noexcept { return processId_; }
    HANDLE process() const noexcept { return process_.get(); }
    // The program's visible top-level window with the given class, waiting up to `timeout` for it.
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

// Waits until the condition holds, checking every 100 ms; false when the time ran out.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// A capture tick comes every 3 s; this leaves room for a slow machine.
constexpr std::chrono::milliseconds kCaptureWait{15000};

// Window helpers that work across processes.
std::wstring WindowText(HWND window);
RECT ClientRectOnScreen(HWND window);
RECT ChildRectInParentClient(HWND child, HWND parent);
UINT DpiOf(HWND window);
int TwipsToPixels(int twips, UINT dpi);

// The clipboard, as another program would use it.
void PutPictureOnClipboard(const Picture& picture);
void PutTextOnClipboard(const std::wstring& text);
std::optional<std::wstring> ClipboardText();
bool ClipboardHoldsAnything();
void EmptyClipboardForTest();

// A screenshot-like test picture: a gradient with sharp blocks, different for each seed.
Picture MakeTestPicture(int width, int height, uint32_t seed);

// Runs a shell command line on the Unix side (xclip, xdotool); returns its exit status, -2 when it
// did not finish in time.
int RunUnixCommand(const std::wstring& commandLine, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// A message box of the program as the user sees it: its title and its text.
struct MessageBoxSeen {
    HWND window = nullptr;
    std::wstring title;
    std::wstring text;  // the static control 0xFFFF
};
// The program's visible message box ("#32770" window), if one is up.
std::optional<MessageBoxSeen> FindMessageBox(const RunningProgram& program);
std::optional<MessageBoxSeen> WaitForMessageBox(const RunningProgram& program,
                                                std::chrono::milliseconds timeout = std::chrono::seconds(20));
// Presses a message box's button (IDOK by default) the way a click does.
void PressMessageBoxButton(HWND box, int buttonId = IDOK);

// The window's thread answers a message within the time: the program is not hung.
bool IsResponsive(HWND window, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// The items of a list box of another program, in their order.
std::vector<std::wstring> ListBoxItems(HWND list);

// What a window's client area shows on the screen, read back from the screen, as 0x00RRGGBB; the
// window must be visible and not covered.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
ScreenPixels ReadClientPixels(HWND window);

// Whether the clipboard offers a picture (CF_BITMAP or CF_DIB).
bool ClipboardHoldsPicture();

}  // namespace pixgrab::e2e
