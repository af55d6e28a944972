// The main window's commands: which menu entry, shortcut key or control notification runs which
// handler, and the handlers that belong to the window itself.

#include "app/format_options.h"
#include "app/main_ids.h"
#include "app/main_window.h"
#include "capture/system_capture.h"

namespace pixgrab {

// Each row names a command id, the notification it must arrive with, and its handler. The image
// list appears twice: a selection change shows the picture and a double-click opens the capture.
// openCapture from the list's menu reaches the same handler as the double-click.
const CommandRoute<MainWindow> MainWindow::kCommandRoutes[] = {
    {ids::exitNow, kFromMenu, &MainWindow::ExitAtOnce},
    {ids::startCapture, kFromMenu, &MainWindow::StartFromMainMenu},
    {ids::stopCapture, kFromMenu, &MainWindow::StopFromMainMenu},
    {ids::openHelp, kFromMenu, &MainWindow::OpenHelpPage},
    {ids::openHistory, kFromMenu, &MainWindow::OpenHistoryPage},
    {ids::openHomePage, kFromMenu, &MainWindow::OpenHomePage},
    {ids::openPartnerSite, kFromMenu, &MainWindow::OpenPartnerSite},
    {ids::showAbout, kFromMenu, &MainWindow::ShowAbout},
    {ids::trayRestore, kFromMenu, &MainWindow::RestoreFromTray},
    {ids::trayStart, kFromMenu, &MainWindow::StartFromTray},
    {ids::trayStop, kFromMenu, &MainWindow::StopFromTray},
    {ids::trayExit, kFromMenu, &MainWindow::ExitFromTray},
    {ids::browseButton, BN_CLICKED, &MainWindow::ChooseCaptureFolder},
    {ids::bmpOption, BN_CLICKED, &MainWindow::ChooseBmp},
    {ids::jpegOption, BN_CLICKED, &MainWindow::ChooseJpeg},
    {ids::pngOption, BN_CLICKED, &MainWindow::ChoosePng},
    {ids::imageList, LBN_SELCHANGE, &MainWindow::ShowSelectedImage},
    {ids::imageList, LBN_DBLCLK, &MainWindow::OpenSelectedCapture},
    {ids::openCapture, kFromMenu, &MainWindow::OpenSelectedCapture},
    {ids::showCaptureInFolder, kFromMenu, &MainWindow::ShowSelectedCaptureInFolder},
    {ids::copyCapturePath, kFromMenu, &MainWindow::CopySelectedCapturePath},
    {ids::deleteCapture, kFromMenu, &MainWindow::DeleteSelectedCapture},
};

LRESULT MainWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The id and notification carried in wParam and lParam are matched against the table; anything
    // unmatched goes to the default handling.
    const CommandRoute<MainWindow>* route = FindCommandRoute(kCommandRoutes, wParam, lParam);
    if (!route) return Default(WM_COMMAND, wParam, lParam);
    // The observer, when one is set, hears the id before the handler runs. It therefore sees the
    // command even if the handler throws or ends the process.
    if (commandObserver_) commandObserver_(route->id);
    (this->*route->handler)();
    return 0;
}

// Ends the program without unload handling, as the exit entry of the menu bar promises; the
// captures already taken are saved first.
void MainWindow::ExitAtOnce() {
    // FinishCaptures has to come first, because ExitProcess skips destructors and unload handling,
    // so nothing unsaved would be written afterwards.
    FinishCaptures();
    ::ExitProcess(0);
}

// Each pair names one menu with its own Start and Stop ids, so the switch is told which menu the
// command came from.
CaptureMenuPair MainWindow::MainMenuPair() const {
    return {menus_.bar(), ids::startCapture, ids::stopCapture};
}

CaptureMenuPair MainWindow::TrayMenuPair() const {
    return {menus_.tray(), ids::trayStart, ids::trayStop};
}

void MainWindow::StartFromMainMenu() { captureSwitch_->Start(MainMenuPair()); }
void MainWindow::StopFromMainMenu() { captureSwitch_->Stop(MainMenuPair()); }
void MainWindow::StartFromTray() { captureSwitch_->Start(TrayMenuPair()); }
void MainWindow::StopFromTray() { captureSwitch_->Stop(TrayMenuPair()); }

// These handlers only enable or disable the JPEG frame. No format is stored here; ReadFormatChoice
// reads it from the buttons.
void MainWindow::ChooseBmp() { ShowFormatOptions(layout(), OutputFormat::Bmp); }
void MainWindow::ChooseJpeg() { ShowFormatOptions(layout(), OutputFormat::Jpeg); }
void MainWindow::ChoosePng() { ShowFormatOptions(layout(), OutputFormat::Png); }

}  // namespace pixgrab
