// The main window's commands: which menu entry, shortcut key or control notification runs which
// handler, and the handlers that belong to the window itself.

#include "app/command_ids.h"
#include "app/format_options.h"
#include "app/main_window.h"

namespace pixgrab {

const MainWindow::CommandRoute MainWindow::kCommandRoutes[] = {
    {ids::mnusalir, kFromMenu, &MainWindow::ExitAtOnce},
    {ids::mnuiniciar, kFromMenu, &MainWindow::StartFromMainMenu},
    {ids::mnuparar, kFromMenu, &MainWindow::StopFromMainMenu},
    {ids::mnuverayuda, kFromMenu, &MainWindow::OpenHelpPage},
    {ids::mnuhistorial, kFromMenu, &MainWindow::OpenHistoryPage},
    {ids::mnusitioweb, kFromMenu, &MainWindow::OpenHomePage},
    {ids::mnuvialnet, kFromMenu, &MainWindow::OpenPartnerSite},
    {ids::mnuacercade, kFromMenu, &MainWindow::ShowAbout},
    {ids::mPopRestore, kFromMenu, &MainWindow::RestoreFromTray},
    {ids::mPopStart, kFromMenu, &MainWindow::StartFromTray},
    {ids::mPopStop, kFromMenu, &MainWindow::StopFromTray},
    {ids::mPopExit, kFromMenu, &MainWindow::ExitFromTray},
    {ids::explorarb, BN_CLICKED, &MainWindow::ChooseCaptureFolder},
    {ids::opbmp, BN_CLICKED, &MainWindow::ChooseBmp},
    {ids::opjpg, BN_CLICKED, &MainWindow::ChooseJpeg},
    {ids::limagenes, LBN_SELCHANGE, &MainWindow::ShowSelectedImage},
};

LRESULT MainWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Menus send code 0 and shortcut keys code 1, both without a control; controls send their own.
    const bool fromMenu = lParam == 0 && (code == 0 || code == 1);
    for (const CommandRoute& route : kCommandRoutes) {
        if (route.id != id) continue;
        if (route.notification == kFromMenu ? !fromMenu : (lParam == 0 || route.notification != code)) continue;
        if (commandObserver_) commandObserver_(id);
        (this->*route.handler)();
        return 0;
    }
    return Default(WM_COMMAND, wParam, lParam);
}

// Ends the program at once: no unload handling runs, as the exit entry of the menu bar promises.
void MainWindow::ExitAtOnce() { ::ExitProcess(0); }

CaptureMenuPair MainWindow::MainMenuPair() const {
    return {menus_.bar(), menus_.Id(L"mnuiniciar"), menus_.Id(L"mnuparar")};
}

CaptureMenuPair MainWindow::TrayMenuPair() const {
    return {menus_.tray(), menus_.Id(L"mPopStart"), menus_.Id(L"mPopStop")};
}

void MainWindow::StartFromMainMenu() { captureSwitch_->Start(MainMenuPair()); }
void MainWindow::StopFromMainMenu() { captureSwitch_->Stop(MainMenuPair()); }
void MainWindow::StartFromTray() { captureSwitch_->Start(TrayMenuPair()); }
void MainWindow::StopFromTray() { captureSwitch_->Stop(TrayMenuPair()); }

void MainWindow::ChooseBmp() { ShowFormatOptions(layout_, OutputFormat::Bmp); }
void MainWindow::ChooseJpeg() { ShowFormatOptions(layout_, OutputFormat::Jpeg); }

}  // namespace pixgrab
