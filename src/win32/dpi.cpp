/*
 * Looks up three newer per-DPI user32 functions once, by name, and keeps the program running where
 * they are missing by falling back to the older calls at the screen's DPI. WindowDpi,
 * WindowRectForClient and NonClientMetricsForDpi each try the looked-up function first, through
 * the one table Functions() returns. A null pointer, a zero DPI or a false result sends them down
 * the older path. When only the older metrics call answers, the message font height is rescaled
 * from the screen's DPI to the DPI asked for.
 */
#include "win32/dpi.h"

namespace pixgrab {
namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);

// The user32 functions that arrived with Windows 10 1607; null on older systems.
struct DpiFunctions {
    GetDpiForWindowFn getDpiForWindow = nullptr;
    AdjustWindowRectExForDpiFn adjustWindowRectExForDpi = nullptr;
    SystemParametersInfoForDpiFn systemParametersInfoForDpi = nullptr;

    DpiFunctions() {
        // user32 is only looked up, not loaded; if it is not found, all three pointers stay null.
        HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
        if (!user32) return;
        getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
            reinterpret_cast<void*>(::GetProcAddress(user32, "GetDpiForWindow")));
        adjustWindowRectExForDpi = reinterpret_cast<AdjustWindowRectExForDpiFn>(
            reinterpret_cast<void*>(::GetProcAddress(user32, "AdjustWindowRectExForDpi")));
        systemParametersInfoForDpi = reinterpret_cast<SystemParametersInfoForDpiFn>(
            reinterpret_cast<void*>(::GetProcAddress(user32, "SystemParametersInfoForDpi")));
    }
};

// Built on first use; a function-local static is initialized once, even when several threads call
// at the same moment.
const DpiFunctions& Functions() {
    static const DpiFunctions functions;
    return functions;
}

UINT ScreenDpi() {
    HDC screen = ::GetDC(nullptr);
    // Without a screen DC the program assumes 96 DPI.
    if (!screen) return kDefaultDpi;
    int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

// MulDiv rounds to the nearest value: -12 at 144 from 96 gives -18.
int Scale(int value, UINT to, UINT from) { return ::MulDiv(value, static_cast<int>(to), static_cast<int>(from)); }

}  // namespace

UINT WindowDpi(HWND window) {
    if (window && Functions().getDpiForWindow) {
        UINT dpi = Functions().getDpiForWindow(window);
        if (dpi != 0) return dpi;
    }
    return ScreenDpi();
}

RECT WindowRectForClient(SIZE client, DWORD style, DWORD exStyle, bool hasMenu, UINT dpi) {
    RECT rect{0, 0, client.cx, client.cy};
    if (Functions().adjustWindowRectExForDpi &&
        Functions().adjustWindowRectExForDpi(&rect, style, hasMenu, exStyle, dpi)) {
        return rect;
    }
    // Starts again from the client size, so nothing the failed per-DPI call left in the rectangle
    // carries over.
    rect = RECT{0, 0, client.cx, client.cy};
    ::AdjustWindowRectEx(&rect, style, hasMenu, exStyle);
    return rect;
}

NONCLIENTMETRICSW NonClientMetricsForDpi(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (Functions().systemParametersInfoForDpi &&
        Functions().systemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) {
        return metrics;
    }
    // Cleared and given its size again before the older call, for the same reason the rectangle is
    // reset above.
    metrics = NONCLIENTMETRICSW{};
    metrics.cbSize = sizeof(metrics);
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        // Nothing to scale from: a plain 9-point face is still readable.
        metrics.lfMessageFont.lfHeight = -::MulDiv(9, static_cast<int>(kDefaultDpi), 72);
        metrics.lfMessageFont.lfWeight = FW_NORMAL;
        lstrcpynW(metrics.lfMessageFont.lfFaceName, L"Tahoma", LF_FACESIZE);
    }
    // Without the per-DPI call the metrics are at the screen's DPI.
    UINT from = ScreenDpi();
    // Example: a screen at 96 DPI and a window at 144 turn a height of -12 into -18.
    if (from != dpi) metrics.lfMessageFont.lfHeight = Scale(metrics.lfMessageFont.lfHeight, dpi, from);
    return metrics;
}

}  // namespace pixgrab
