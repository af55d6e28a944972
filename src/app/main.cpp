// Vexa Pixgrab: saves the screen captures that reach the clipboard, every three seconds.

#include <windows.h>
#include <objbase.h>

#include "app/main_window.h"
#include "win32/errors.h"
#include "win32/library_loading.h"
#include "win32/product.h"
#include "win32/text.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    // Before anything else asks for a library: nothing from the program's or the working folder.
    pixgrab::RestrictDllSearchToSystemFolder();
    // The shell's opener and the imaging component both want COM on this thread.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    try {
        auto window = pixgrab::MainWindow::Create(instance);
        window->Show(showCommand);
        MSG message{};
        for (;;) {
            BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
            if (got == 0 || got == -1) break;
            if (window->PreTranslate(message)) continue;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        // A capture still being written after the wait at the end is given up here, without
        // waiting for it in the clean-up; its picture is still on the clipboard.
        if (!window->IsCaptureIdle()) ::ExitProcess(static_cast<UINT>(message.wParam));
        return static_cast<int>(message.wParam);
    } catch (const pixgrab::Error& error) {
        ::MessageBoxW(nullptr, error.message().c_str(), pixgrab::product::kName, MB_OK | MB_ICONERROR);
    } catch (const std::exception& error) {
        ::MessageBoxW(nullptr, pixgrab::WidenUtf8(error.what()).c_str(), pixgrab::product::kName, MB_OK | MB_ICONERROR);
    }
    return 1;
}
