#pragma once
// The shell's opener, ShellExecuteW, found by name on first use: where the program hands a page, a
// document or a folder to the program the user has for it. Tests name a recording stand-in instead.

#include <windows.h>

#include <string>

#include "win32/handles.h"

namespace pixgrab {

struct ShellOpenerSource {
    std::wstring library = L"shell32.dll";
    std::string entryPoint = "ShellExecuteW";
};

class ShellOpener {
public:
    using Function = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);

    explicit ShellOpener(ShellOpenerSource source = {});
    ShellOpener(const ShellOpener&) = delete;
    ShellOpener& operator=(const ShellOpener&) = delete;

    // Hands `file` (with `parameters`, for a program) to the shell with the verb. The shell's own
    // answer: above 32 when it took it. Throws Error when the opener cannot be found.
    INT_PTR Execute(HWND owner, const wchar_t* verb, const std::wstring& file, const std::wstring& parameters,
                    int show);

private:
    Function Resolve();

    ShellOpenerSource source_;
    UniqueLibrary library_;
    Function function_ = nullptr;
};

// ShellExecute's answers of 32 and below are failures; this is the system's message for one.
std::wstring ShellExecuteFailureText(INT_PTR answer);

}  // namespace pixgrab
