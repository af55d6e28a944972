// The least a windowed program can be on the same system: one class, one window as big as the
// main window, shown, and a message loop. program_bench starts it the way it starts
// VexaPixgrab.exe, so that what the system itself costs (start-up time, memory, CPU at idle) can be
// told apart from what the program adds. Not a benchmark on its own.
//
//   bare_window.exe            the window and nothing else
//   bare_window.exe --timer    with an empty 3 s timer, the program's capture interval: what waking
//                              an idle window costs under this system, with no work done on waking
//
// Built a second time as bare_window_dlls.exe, with the program's manifest and resources and the
// two set-up calls every start of the program makes (COM, common controls), so that the system
// DLLs the program links to (ole32, comctl32 v6, shell32) load as they do for the program: the
// start-up cost of those alone, before any of the program's own work.

#include <windows.h>

#ifdef PIXGRAB_BARE_WITH_PROGRAM_DLLS
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
#endif

#include "app/main_layout.h"

namespace {

constexpr wchar_t kClassName[] = L"VexaPixgrabBareWindow";
// The main window's style, so the frame and the menu-bar allowance come out the same.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showCommand) {
#ifdef PIXGRAB_BARE_WITH_PROGRAM_DLLS
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
#endif
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    if (!::RegisterClassExW(&windowClass)) return 1;

    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    RECT frame{0, 0, ::MulDiv(pixgrab::kMainClientWidth, dpi, 1440), ::MulDiv(pixgrab::kMainClientHeight, dpi, 1440)};
    ::AdjustWindowRectEx(&frame, kStyle, TRUE, 0);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    HWND window = ::CreateWindowExW(
        0, kClassName, L"Bare window", kStyle, work.left + (work.right - work.left - width) / 2,
        work.top + (work.bottom - work.top - height) / 2, width, height, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
#ifdef PIXGRAB_BARE_WITH_PROGRAM_DLLS
    ::DragAcceptFiles(window, FALSE);  // a call into shell32, so it is linked and loaded as the program's is
#endif
    if (commandLine && wcsstr(commandLine, L"--timer")) ::SetTimer(window, 1, 3000, nullptr);
    ::ShowWindow(window, showCommand);
    ::UpdateWindow(window);

    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
