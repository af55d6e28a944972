// The main window's handlers whose work lives in other parts of the program: the Help menu, the
// About box, the folder chooser and the tray.

#include "app/main_window.h"

#include "app/main_ids.h"
#include "app/settings.h"
#include "help/about_text.h"

namespace pixgrab {

// mnuverayuda and F1: the help page beside the program.
void MainWindow::OpenHelpPage() { links_.Open(LinkCommand::Help, hwnd()); }

// mnuhistorial: this program's version history on the maker's site.
void MainWindow::OpenHistoryPage() { links_.Open(LinkCommand::History, hwnd()); }

// mnusitioweb: the maker's home page.
void MainWindow::OpenHomePage() { links_.Open(LinkCommand::HomePage, hwnd()); }

// mnuvialnet: the partner community site.
void MainWindow::OpenPartnerSite() { links_.Open(LinkCommand::Partner, hwnd()); }

// mnuacercade: the About box, its texts read anew at each opening.
void MainWindow::ShowAbout() {
    const AboutBoxText about = ReadAboutBox();
    ::MessageBoxW(hwnd(), about.message.c_str(), about.title.c_str(), MB_OK | MB_ICONINFORMATION);
}

// explorarb: the folder chooser, modal; captures go on while it is open.
void MainWindow::ChooseCaptureFolder() { OpenFolderChooser(hwnd(), *this); }

void MainWindow::AcceptCaptureFolder(const std::wstring& folder) {
    ::SetWindowTextW(Control(ids::folderBox), folder.c_str());
    try {
        WriteCaptureFolder(folder);
    } catch (...) {
        imageList_->SetPath(CaptureFolder());
        throw;
    }
    imageList_->SetPath(CaptureFolder());
}

// mPopRestore: the window back from the tray.
void MainWindow::RestoreFromTray() {
    if (tray_) tray_->Restore();
}

// mPopExit: unloads the window; its unload handler removes the tray icon and the program ends.
void MainWindow::ExitFromTray() { ::SendMessageW(hwnd(), WM_CLOSE, 0, 0); }

// WM_SIZE with SIZE_MINIMIZED: the window goes to the tray.
void MainWindow::MinimiseToTray() {
    if (tray_) tray_->OnSize(SIZE_MINIMIZED);
}

// WM_DESTROY: the unload handler removes the tray icon, whatever the window's state.
void MainWindow::OnUnload() {
    if (tray_) tray_->OnUnload();
}

}  // namespace pixgrab
