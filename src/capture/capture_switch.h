#pragma once
// Capture on and off: while capture is on, the window hears of every clipboard change and the
// capture timer Timer1 ticks as the safety net for changes nobody announced. Each menu's pair of
// Start/Stop entries shows the state that menu last set.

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

    // Capture on as the window is designed, from the start; the menus already show it.
    void TurnOnAtStartUp();
    // Empties the clipboard first, so nothing copied while capture was off is saved; then listens
    // and sets the timer, and shows the state on this menu's pair only.
    void Start(const CaptureMenuPair& pair);
    // Stops listening and kills the timer; the clipboard is left alone.
    void Stop(const CaptureMenuPair& pair);
    // The window is going: no more ticks or notifications.
    void TurnOff();

    bool on() const noexcept { return on_; }

private:
    void TurnOn();

    HWND window_;
    bool on_ = false;
    bool listening_ = false;
};

}  // namespace pixgrab
