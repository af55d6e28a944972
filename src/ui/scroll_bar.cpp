/*
 * Treats a scroll bar control (SB_CTL) as a value picker: SetScrollBarRange writes the range and
 * value, ScrollBarValue reads the value, and ApplyScrollRequest turns a scroll message's request
 * into a new value clamped to the range.
 */
#include "ui/scroll_bar.h"

#include <algorithm>

namespace pixgrab {
namespace {

SCROLLINFO ReadInfo(HWND bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    // SIF_TRACKPOS gives the thumb's position during a drag, which nPos does not hold yet.
    info.fMask = SIF_RANGE | SIF_POS | SIF_TRACKPOS;
    ::GetScrollInfo(bar, SB_CTL, &info);
    return info;
}

}  // namespace

void SetScrollBarRange(HWND bar, int minimum, int maximum, int value) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
    info.nMin = minimum;
    info.nMax = maximum;
    info.nPage = 0;  // no page: the thumb reaches every value of the range
    info.nPos = value;
    ::SetScrollInfo(bar, SB_CTL, &info, TRUE);
}

int ScrollBarValue(HWND bar) { return ReadInfo(bar).nPos; }

void ApplyScrollRequest(HWND bar, int request, int smallChange, int largeChange) {
    SCROLLINFO info = ReadInfo(bar);
    int value = info.nPos;
    switch (request) {
        case SB_LINELEFT: value -= smallChange; break;
        case SB_LINERIGHT: value += smallChange; break;
        case SB_PAGELEFT: value -= largeChange; break;
        case SB_PAGERIGHT: value += largeChange; break;
        case SB_LEFT: value = info.nMin; break;
        case SB_RIGHT: value = info.nMax; break;
        case SB_THUMBTRACK:
        // Both thumb requests take the drag position, so the value follows the thumb as it moves.
        case SB_THUMBPOSITION: value = info.nTrackPos; break;
        default: return;  // SB_ENDSCROLL
    }
    // Steps are clamped: with range 0 to 10, value 8 and a large change of 5, a page right ends at
    // 10; an unchanged value is not written back.
    value = std::clamp(value, info.nMin, info.nMax);
    if (value == info.nPos) return;
    SCROLLINFO position{};
    position.cbSize = sizeof(position);
    position.fMask = SIF_POS;
    position.nPos = value;
    ::SetScrollInfo(bar, SB_CTL, &position, TRUE);
}

}  // namespace pixgrab
