#pragma once
// The program's message boxes as the user sees them: found, read and answered from outside.

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/program.h"

namespace pixgrab::testing {

struct MessageBoxSeen {
    HWND window = nullptr;
    std::wstring title;
    std::wstring text;  // the static control 0xFFFF
};

// The program's visible message box ("#32770" window), if one is up.
std::optional<MessageBoxSeen> FindMessageBox(const RunningProgram& program);
// Waits for one; nullopt when none came in the time or the program ended.
std::optional<MessageBoxSeen> WaitForMessageBox(const RunningProgram& program,
                                                std::chrono::milliseconds timeout = std::chrono::seconds(20));
// Presses a message box's button (IDOK by default) the way a click does.
void PressMessageBoxButton(HWND box, int buttonId = IDOK);

}  // namespace pixgrab::testing
