#include "capture/capture_switch.h"

#include "win32/clipboard.h"
#include "win32/errors.h"
#include "ui/menus.h"

namespace pixgrab {
namespace {

// The entry of the current state is checked and cannot be chosen again.
void ShowOnPair(const CaptureMenuPair& pair, bool on) {
    SetMenuItemChecked(pair.menu, pair.start, on);
    SetMenuItemEnabled(pair.menu, pair.start, !on);
    SetMenuItemChecked(pair.menu, pair.stop, !on);
    SetMenuItemEnabled(pair.menu, pair.stop, on);
}

}  // namespace

void CaptureSwitch::TurnOn() {
    // Without notifications (a system that refuses the listener) the timer alone still captures.
    if (!listening_) listening_ = ::AddClipboardFormatListener(window_) != FALSE;
    if (!::SetTimer(window_, kCaptureTimerId, kCaptureIntervalMs, nullptr)) {
        ThrowLastError(L"Cannot start the capture timer");
    }
    on_ = true;
}

void CaptureSwitch::TurnOff() {
    if (listening_) ::RemoveClipboardFormatListener(window_);
    listening_ = false;
    ::KillTimer(window_, kCaptureTimerId);
    on_ = false;
}

void CaptureSwitch::TurnOnAtStartUp() { TurnOn(); }

void CaptureSwitch::Start(const CaptureMenuPair& pair) {
    // A clipboard held open by another program cannot be emptied now; its image is then taken by
    // the first tick, as it would have been had it arrived a moment later.
    ClearClipboard(window_);
    TurnOn();
    ShowOnPair(pair, true);
}

void CaptureSwitch::Stop(const CaptureMenuPair& pair) {
    TurnOff();
    ShowOnPair(pair, false);
}

}  // namespace pixgrab
