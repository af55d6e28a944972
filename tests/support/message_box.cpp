/*
 * Reads the program's dialog-class window from outside: its title and static text, waiting until
 * one appears, and answers it by posting the click its button would send.
 */
#include "support/message_box.h"

#include "support/wait.h"
#include "support/window_probes.h"

namespace pixgrab::testing {

std::optional<MessageBoxSeen> FindMessageBox(const RunningProgram& program) {
    HWND box = program.FindWindowOfClass(L"#32770");
    if (!box) return std::nullopt;
    MessageBoxSeen seen;
    seen.window = box;
    seen.title = WindowText(box);
    if (HWND text = ::GetDlgItem(box, 0xFFFF)) seen.text = WindowText(text);
    return seen;
}

std::optional<MessageBoxSeen> WaitForMessageBox(const RunningProgram& program, std::chrono::milliseconds timeout) {
    std::optional<MessageBoxSeen> seen;
    // The result of the last look is kept, so this returns nullopt when the program ended or time
    // ran out with no box up.
    WaitUntil([&] { return (seen = FindMessageBox(program)).has_value() || program.HasExited(); }, timeout);
    return seen;
}

void PressMessageBoxButton(HWND box, int buttonId) {
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(box, buttonId)));
}

}  // namespace pixgrab::testing
