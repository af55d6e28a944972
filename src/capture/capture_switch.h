#pragma once
// Capture on and off: the capture timer Timer1 is set while capture is on, and each menu's pair
// of Start/Stop entries shows the state that menu last set.

#include <windows.h>

namespace pixgrab {

inline constexpr UINT_PTR kCaptureTimerId = 1;  // Timer1
inline constexpr UINT kCaptureIntervalMs = 3000;

// One menu's Start and Stop entries.
struct CaptureMenuPair {
    HMENU menu;
    UINT start;
    UINT stop;
};

class CaptureSwitch {
public:
    explicit CaptureSwitch(HWND window) noexcept : window_(window) {}

    // The timer as the window is designed, on from the start; the menus already show it.
    void TurnOnAtStartUp();
    // Empties the clipboard first, so nothing copied while capture was off is saved; then sets
    // the timer and shows the state on this menu's pair only.
    void Start(const CaptureMenuPair& pair);
    // Kills the timer; the clipboard is left alone.
    void Stop(const CaptureMenuPair& pair);

    bool on() const noexcept { return on_; }

private:
    void SetTimerOn();

    HWND window_;
    bool on_ = false;
};

}  // namespace pixgrab
