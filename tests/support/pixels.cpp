/*
 * Renders onto a 32-bit top-down DIB section and copies its pixels out as 0x00RRGGBB; the window
 * readers size that surface to the client area and fill it either by asking the window to print
 * itself or by copying from the screen's DC.
 */
#include "support/pixels.h"

#include "support/dib.h"
#include "support/window_probes.h"
#include "win32/errors.h"
#include "win32/handles.h"

namespace pixgrab::testing {
namespace {

SIZE ClientSize(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    return {client.right, client.bottom};
}

}  // namespace

uint32_t Rgb(COLORREF colour) {
    return (uint32_t{GetRValue(colour)} << 16) | (uint32_t{GetGValue(colour)} << 8) | GetBValue(colour);
}

Pixels DrawOffScreen(int width, int height, const std::function<void(HDC)>& draw) {
    Pixels result{width, height, {}};
    if (width <= 0 || height <= 0) return result;
    BITMAPINFO info{};
    // A negative height makes the DIB top-down, so row 0 of the copy is the top row, as Pixels
    // expects.
    info.bmiHeader = Dib32Header(width, -height);
    void* bits = nullptr;
    UniqueBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    if (!bitmap || !dc) ThrowLastError(L"no off-screen surface to draw on");
    {
        SelectionScope selection(dc.get(), bitmap.get());
        draw(dc.get());
        ::GdiFlush();
    }
    // The bits are read straight from memory, which is why GDI was flushed first so queued drawing
    // has landed.
    const auto* pixels = static_cast<const uint32_t*>(bits);
    result.pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
    // GDI leaves the top byte of a 32-bit DIB pixel undefined; masking it keeps comparisons to
    // colour alone.
    for (uint32_t& pixel : result.pixels) pixel &= 0x00FFFFFF;
    return result;
}

Pixels ClientAreaAsPainted(HWND window) {
    const SIZE size = ClientSize(window);
    return DrawOffScreen(size.cx, size.cy, [&](HDC dc) { ::PrintWindow(window, dc, PW_CLIENTONLY); });
}

Pixels ClientAreaOnScreen(HWND window) {
    const SIZE size = ClientSize(window);
    return DrawOffScreen(size.cx, size.cy, [&](HDC dc) {
        // Under Wine another process's window DC cannot be read (BitBlt fails) and PrintWindow
        // gives black; the screen's DC gives what is really shown there.
        const RECT onScreen = ClientRectOnScreen(window);
        WindowDc screen(nullptr);
        if (!screen || !::BitBlt(dc, 0, 0, size.cx, size.cy, screen.get(), onScreen.left, onScreen.top, SRCCOPY))
            ThrowLastError(L"cannot copy the window's pixels from the screen");
    });
}

}  // namespace pixgrab::testing
