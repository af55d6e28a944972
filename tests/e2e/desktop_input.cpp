/*
 * Runs xdotool through a Unix shell, either typing keys into the focused window under the pointer
 * or moving the pointer and acting there, and returns the shell command's status.
 */
#include "e2e/desktop_input.h"

#include "support/unix_bridge.h"

namespace pixgrab::e2e {

using testing::RunUnixCommand;

int TypeKeysUnderPointer(const std::wstring& keys) {
    return RunUnixCommand(L"eval $(xdotool getmouselocation --shell) && xdotool windowfocus $WINDOW && "
                          L"xdotool key --delay 100 " + keys);
}

int PointerAt(POINT screen, const std::wstring& actions) {
    return RunUnixCommand(L"xdotool mousemove " + std::to_wstring(screen.x) + L" " + std::to_wstring(screen.y) + L" " +
                          actions);
}

}  // namespace pixgrab::e2e
