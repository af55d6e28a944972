#pragma once
// Pixels read back to be checked: what a window paints, what the screen shows, what a drawing
// leaves off screen, what an image file holds.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace pixgrab::testing {

// 0x00RRGGBB values, top row first.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A system colour or RGB() value as 0x00RRGGBB.
uint32_t Rgb(COLORREF colour);

// What `draw` leaves on a fresh 32-bit surface of the size (black where it draws nothing). No
// pixels when a side is not positive. Throws pixgrab::Error when the surface cannot be made.
Pixels DrawOffScreen(int width, int height, const std::function<void(HDC)>& draw);

// A window of this process as it paints its client area.
Pixels ClientAreaAsPainted(HWND window);

// What the screen shows of a window's client area: any program's window, which must be visible and
// not covered. Throws pixgrab::Error when the screen cannot be read.
Pixels ClientAreaOnScreen(HWND window);

}  // namespace pixgrab::testing
