// The main window's handlers whose work lives in other parts of the program. Each is wired to its
// menu entry, control or window event already; it does nothing until that part is in place.

#include "app/main_window.h"

namespace pixgrab {

// mnuverayuda and F1: the help page beside the program.
void MainWindow::OpenHelpPage() {}

// mnuhistorial: this program's version history on the maker's site.
void MainWindow::OpenHistoryPage() {}

// mnusitioweb: the maker's home page.
void MainWindow::OpenHomePage() {}

// mnuvialnet: the partner community site.
void MainWindow::OpenPartnerSite() {}

// mnuacercade: the About box.
void MainWindow::ShowAbout() {}

// explorarb: the folder chooser; an accepted folder goes to SetCaptureFolder and the setting.
void MainWindow::ChooseCaptureFolder() {}

// mPopRestore: the window back from the tray.
void MainWindow::RestoreFromTray() {}

// mPopExit: unloads the window (its unload handler runs), which ends the program.
void MainWindow::ExitFromTray() {}

// WM_SIZE with SIZE_MINIMIZED: the window goes to the tray.
void MainWindow::MinimiseToTray() {}

// WM_DESTROY: the unload handler (the tray icon is removed here).
void MainWindow::OnUnload() {}

}  // namespace pixgrab
