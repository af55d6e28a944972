#include "dialogs/folder_chooser.h"

#include <optional>

#include "dialogs/folder_chooser_window.h"

namespace pixgrab {

// A modal loop of our own rather than the dialog manager's: it dispatches every message of the
// thread, so the main window's capture timer keeps ticking while the chooser is open.
void OpenFolderChooser(HWND owner, FolderChooserHost& host) {
    std::unique_ptr<FolderChooserWindow> chooser =
        FolderChooserWindow::Create(owner, host, ::GetModuleHandleW(nullptr));
    chooser->ShowModal();

    std::optional<int> quitCode;
    MSG message{};
    while (chooser->hwnd()) {
        BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            quitCode = static_cast<int>(message.wParam);
            break;
        }
        if (got == -1) break;
        if (chooser->PreTranslate(message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // The program is ending (or the queue failed): the chooser goes, and the caller's loop gets
    // the quit message it would have seen.
    chooser->Close();
    if (quitCode) ::PostQuitMessage(*quitCode);
}

}  // namespace pixgrab
