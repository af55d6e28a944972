// The main window, created in this process: its geometry at the window's DPI, its controls and
// fonts, its menus, the capture switch and the format options.

#include "app/main_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_ids.h"
#include "forms/scroll_bar.h"
#include "forms/text.h"
#include "unit/image_files.h"
#include "unit/main_window_fixture.h"

namespace pixgrab::window_testing {
namespace {

UINT DpiOf(HWND window) { return ::GetDpiForWindow(window); }

struct Placement {
    const wchar_t* name;
    int left, top, width, height;  // twips from the client area's top-left corner
};

// Frame offset + child offset, the borderless grouping boxes' offsets included.
constexpr Placement kPlacements[] = {
    {L"frvisor", 120, 120, 4815, 3975},
    {L"panel", 5040, 120, 3135, 3975},
    {L"visor", 240, 360, 4575, 3570},
    {L"Frame1", 120, 4200, 1935, 855},
    {L"opjpg", 1200, 4560, 735, 255},
    {L"opbmp", 360, 4560, 735, 255},
    {L"Frame2", 2160, 4200, 6015, 855},
    {L"camino", 2280, 4560, 4575, 285},
    {L"explorarb", 7080, 4560, 975, 285},
    {L"Frame3", 120, 5160, 4815, 970},
    {L"calidad", 240, 5640, 3135, 255},
    {L"Label1", 3480, 5640, 975, 255},
    {L"progresivo", 4560, 5640, 255, 255},
    {L"limagenes", 5160, 360, 2895, 3600},
};

TEST_F(MainWindowTest, ClientAreaAndControlsSitAtTheirTwipsAtTheWindowsDpi) {
    const UINT dpi = DpiOf(main());
    ASSERT_GE(dpi, 96u);
    RECT client{};
    ::GetClientRect(main(), &client);
    EXPECT_EQ(client.right, Px(8295, dpi));
    EXPECT_EQ(client.bottom, Px(6240, dpi));

    for (const Placement& p : kPlacements) {
        RECT rect{};
        ::GetWindowRect(control(p.name), &rect);
        ::MapWindowPoints(nullptr, main(), reinterpret_cast<POINT*>(&rect), 2);
        SCOPED_TRACE(::testing::Message() << NarrowUtf8(p.name));
        EXPECT_EQ(rect.left, Px(p.left, dpi));
        EXPECT_EQ(rect.top, Px(p.top, dpi));
        EXPECT_EQ(rect.right - rect.left, Px(p.width, dpi));
        EXPECT_EQ(rect.bottom - rect.top, Px(p.height, dpi));
    }
}

TEST_F(MainWindowTest, MovingToAnotherDpiPlacesEveryControlAgainWithFontsForIt) {
    const UINT dpi = 2 * DpiOf(main());
    RECT suggested{10, 20, 10 + Px(8800, dpi), 20 + Px(7600, dpi)};
    ::SendMessageW(main(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));

    RECT frame{};
    ::GetWindowRect(main(), &frame);
    EXPECT_EQ(frame.left, suggested.left);
    EXPECT_EQ(frame.right - frame.left, suggested.right - suggested.left);
    for (const Placement& p : kPlacements) {
        RECT rect{};
        ::GetWindowRect(control(p.name), &rect);
        ::MapWindowPoints(nullptr, main(), reinterpret_cast<POINT*>(&rect), 2);
        SCOPED_TRACE(::testing::Message() << NarrowUtf8(p.name));
        EXPECT_EQ(rect.left, Px(p.left, dpi));
        EXPECT_EQ(rect.top, Px(p.top, dpi));
        EXPECT_EQ(rect.right - rect.left, Px(p.width, dpi));
        EXPECT_EQ(rect.bottom - rect.top, Px(p.height, dpi));
    }
    LOGFONTW bold{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control(L"opbmp"), WM_GETFONT, 0, 0)), sizeof(bold), &bold);
    EXPECT_EQ(bold.lfHeight, -::MulDiv(975, static_cast<int>(dpi), 7200));
}

TEST_F(MainWindowTest, RuleAlongTheTopIsInTheWindowTextColour) {
    Rendering client = Render(main());
    ASSERT_GT(client.width, 100);
    for (int x : {0, client.width / 2, client.width - 1}) {
        EXPECT_EQ(client.at(x, 0), Rgb(::GetSysColor(COLOR_WINDOWTEXT))) << x;
    }
    EXPECT_EQ(client.at(client.width / 2, 2), Rgb(::GetSysColor(COLOR_BTNFACE)));
}

TEST_F(MainWindowTest, IsSizableWithMinimiseButNoMaximiseAndCentredOnTheScreen) {
    const LONG style = ::GetWindowLongW(main(), GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);

    RECT frame{};
    ::GetWindowRect(main(), &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(main(), MONITOR_DEFAULTTOPRIMARY), &monitor);
    EXPECT_NEAR(frame.left + frame.right, monitor.rcMonitor.left + monitor.rcMonitor.right, 1);
    EXPECT_NEAR(frame.top + frame.bottom, monitor.rcMonitor.top + monitor.rcMonitor.bottom, 1);
}

TEST_F(MainWindowTest, ControlsCarryTheirDesignTexts) {
    EXPECT_EQ(TextOf(main()), L"Vexa Pixgrab - Capturando Imágenes Fácilmente");
    EXPECT_EQ(TextOf(control(L"frvisor")), L" Visor de Imágenes ");
    EXPECT_EQ(TextOf(control(L"panel")), L" Listado de Imágenes ");
    EXPECT_EQ(TextOf(control(L"Frame1")), L" Formato ");
    EXPECT_EQ(TextOf(control(L"Frame2")), L" Guardar en: ");
    EXPECT_EQ(TextOf(control(L"Frame3")), L" Compresión JPG ");
    EXPECT_EQ(TextOf(control(L"explorarb")), L"&Explorar");
    EXPECT_EQ(TextOf(control(L"Label1")), L"Progresivo:");
    EXPECT_EQ(TextOf(control(L"opjpg")), L"JPG");
    EXPECT_EQ(TextOf(control(L"opbmp")), L"BMP");
    EXPECT_EQ(TextOf(control(L"progresivo")), L"") << "Label1 names the check box";
}

TEST_F(MainWindowTest, ControlsHaveTheirDesignedKindAndState) {
    const auto style = [&](const wchar_t* name) { return ::GetWindowLongW(control(name), GWL_STYLE); };
    EXPECT_TRUE(style(L"camino") & ES_READONLY);
    EXPECT_TRUE(style(L"camino") & ES_AUTOHSCROLL);
    EXPECT_EQ(style(L"progresivo") & BS_TYPEMASK, BS_AUTOCHECKBOX);
    EXPECT_FALSE(Checked(L"progresivo"));
    EXPECT_EQ(style(L"opjpg") & BS_TYPEMASK, BS_AUTORADIOBUTTON);
    EXPECT_TRUE(style(L"opjpg") & WS_GROUP) << "opjpg opens the option group";
    EXPECT_FALSE(style(L"opbmp") & WS_GROUP) << "opbmp belongs to opjpg's group";
    EXPECT_TRUE(Checked(L"opjpg"));
    EXPECT_FALSE(Checked(L"opbmp"));
    EXPECT_EQ(style(L"explorarb") & BS_TYPEMASK, BS_PUSHBUTTON) << "not a default button";
    EXPECT_FALSE(style(L"calidad") & SBS_VERT);
    for (const wchar_t* frame : {L"frvisor", L"panel", L"Frame1", L"Frame2", L"Frame3"}) {
        EXPECT_EQ(style(frame) & BS_TYPEMASK, BS_GROUPBOX) << NarrowUtf8(frame);
    }
    EXPECT_TRUE(style(L"visor") & WS_VISIBLE);
    EXPECT_FALSE(style(L"visor2") & WS_VISIBLE);
    EXPECT_TRUE(style(L"visor") & WS_BORDER);
    for (const wchar_t* name : {L"frvisor", L"visor", L"Frame3", L"calidad", L"camino", L"limagenes"}) {
        EXPECT_TRUE(Enabled(name)) << NarrowUtf8(name);
    }
    EXPECT_EQ(TextOf(control(L"camino")), testing::TestProgramFolder() + L"\\imagenes\\");
}

TEST_F(MainWindowTest, OptionButtonsAndLabelUseTahomaTheRestTheMessageFont) {
    const UINT dpi = DpiOf(main());
    const auto font = [&](const wchar_t* name) {
        LOGFONTW logFont{};
        auto handle = reinterpret_cast<HFONT>(::SendMessageW(control(name), WM_GETFONT, 0, 0));
        ::GetObjectW(handle, sizeof(logFont), &logFont);
        return logFont;
    };
    const int tahomaHeight = -::MulDiv(975, static_cast<int>(dpi), 7200);
    for (const wchar_t* name : {L"opjpg", L"opbmp"}) {
        LOGFONTW f = font(name);
        EXPECT_STREQ(f.lfFaceName, L"Tahoma") << NarrowUtf8(name);
        EXPECT_EQ(f.lfHeight, tahomaHeight);
        EXPECT_EQ(f.lfWeight, FW_BOLD);
    }
    LOGFONTW label = font(L"Label1");
    EXPECT_STREQ(label.lfFaceName, L"Tahoma");
    EXPECT_EQ(label.lfHeight, tahomaHeight);
    EXPECT_EQ(label.lfWeight, FW_NORMAL);

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    for (const wchar_t* name : {L"camino", L"explorarb", L"frvisor", L"limagenes"}) {
        EXPECT_STREQ(font(name).lfFaceName, metrics.lfMessageFont.lfFaceName) << NarrowUtf8(name);
    }
}

TEST_F(MainWindowTest, MenuBarHasThreeMenusAndTheTrayMenuIsApart) {
    HMENU bar = window_->MenuBar();
    ASSERT_EQ(::GetMenu(main()), bar);
    EXPECT_EQ(Entries(bar), (std::vector<std::wstring>{L"&Archivo", L"&Opciones", L"A&yuda"}));
    EXPECT_EQ(Entries(::GetSubMenu(bar, 0)), (std::vector<std::wstring>{L"&Salir"}));
    EXPECT_EQ(Entries(::GetSubMenu(bar, 1)), (std::vector<std::wstring>{L"&Iniciar", L"&Parar"}));
    EXPECT_EQ(Entries(::GetSubMenu(bar, 2)),
              (std::vector<std::wstring>{L"&Ayuda\tF1", L"&Historial", L"-", L"&Sitio web...", L"&vialnet.example",
                                         L"-", L"A&cerca de..."}));
    EXPECT_EQ(Entries(window_->TrayMenu()),
              (std::vector<std::wstring>{L"&Restaurar", L"-", L"&Iniciar", L"&Parar", L"-", L"&Salir"}));
    for (UINT id : {ids::mPopRestore, ids::mPopStart, ids::mPopStop, ids::mPopExit}) {
        EXPECT_EQ(::GetMenuState(bar, id, MF_BYCOMMAND), static_cast<UINT>(-1)) << id;
    }
}

TEST_F(MainWindowTest, BothMenusStartShowingCaptureOn) {
    EXPECT_TRUE(StateOf(window_->MenuBar(), ids::mnuiniciar, ids::mnuparar) == kShowsOn);
    EXPECT_TRUE(StateOf(window_->TrayMenu(), ids::mPopStart, ids::mPopStop) == kShowsOn);
}

TEST_F(MainWindowTest, StartAndStopSetTheTimerAndOnlyTheirOwnMenusPair) {
    HMENU bar = window_->MenuBar();
    HMENU tray = window_->TrayMenu();
    struct Step {
        UINT command;
        bool on;
        PairState bar, tray;
    };
    const Step steps[] = {
        {ids::mnuparar, false, kShowsOff, kShowsOn},
        {ids::mnuiniciar, true, kShowsOn, kShowsOn},
        {ids::mPopStop, false, kShowsOn, kShowsOff},
        {ids::mnuparar, false, kShowsOff, kShowsOff},
        {ids::mPopStart, true, kShowsOff, kShowsOn},
        {ids::mnuiniciar, true, kShowsOn, kShowsOn},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << "command " << step.command);
        Command(step.command);
        EXPECT_EQ(window_->IsCaptureOn(), step.on);
        EXPECT_TRUE(StateOf(bar, ids::mnuiniciar, ids::mnuparar) == step.bar);
        EXPECT_TRUE(StateOf(tray, ids::mPopStart, ids::mPopStop) == step.tray);
    }
    Command(ids::mnuparar);
}

TEST_F(MainWindowTest, StartEmptiesTheClipboardFirstAndStopLeavesItAlone) {
    for (UINT stop : {ids::mnuparar, ids::mPopStop}) {
        PutTextOnClipboard(main(), L"copied while capture was on");
        Command(stop);
        EXPECT_TRUE(ClipboardHoldsText()) << "stop " << stop;
    }
    for (UINT start : {ids::mnuiniciar, ids::mPopStart}) {
        PutTextOnClipboard(main(), L"copied while capture was off");
        Command(start);
        EXPECT_FALSE(ClipboardHoldsText()) << "start " << start;
        EXPECT_TRUE(window_->IsCaptureOn());
        Command(ids::mnuparar);
    }
}

TEST(MainWindowStartUp, EmptiesTheClipboardAndCapturesFromTheStart) {
    PutTextOnClipboard(nullptr, L"copied before the program started");
    ASSERT_TRUE(ClipboardHoldsText());
    auto window = MainWindow::Create(::GetModuleHandleW(nullptr));
    const bool onAtStart = window->IsCaptureOn();
    // Off again before any tick could reach this test's clipboard.
    ::SendMessageW(window->hwnd(), WM_COMMAND, ids::mnuparar, 0);
    EXPECT_TRUE(onAtStart);
    EXPECT_FALSE(window->IsCaptureOn());
    EXPECT_FALSE(ClipboardHoldsText());
    window.reset();
    DropQuitMessage();
}

TEST_F(MainWindowTest, BmpDisablesTheJpegSettingsAndJpegBringsThemBackUnchanged) {
    HWND calidad = control(L"calidad");
    ::SendMessageW(main(), WM_HSCROLL, SB_PAGELEFT, reinterpret_cast<LPARAM>(calidad));
    ::SendMessageW(control(L"progresivo"), BM_SETCHECK, BST_CHECKED, 0);
    const int quality = ScrollBarValue(calidad);
    ASSERT_EQ(quality, 74);

    ::SendMessageW(control(L"opbmp"), BM_CLICK, 0, 0);
    EXPECT_TRUE(Checked(L"opbmp"));
    EXPECT_FALSE(Checked(L"opjpg"));
    for (const wchar_t* name : {L"Frame3", L"calidad", L"Label1", L"progresivo"}) {
        EXPECT_FALSE(Enabled(name)) << NarrowUtf8(name);
    }
    EXPECT_TRUE(Enabled(L"opjpg"));
    EXPECT_EQ(window_->Format().format, OutputFormat::Bmp);

    ::SendMessageW(control(L"opjpg"), BM_CLICK, 0, 0);
    for (const wchar_t* name : {L"Frame3", L"calidad", L"Label1", L"progresivo"}) {
        EXPECT_TRUE(Enabled(name)) << NarrowUtf8(name);
    }
    FormatChoice choice = window_->Format();
    EXPECT_EQ(choice.format, OutputFormat::Jpeg);
    EXPECT_EQ(choice.quality, quality);
    EXPECT_EQ(choice.progressive, BST_CHECKED);
    EXPECT_EQ(commands_, (std::vector<UINT>{ids::opbmp, ids::opjpg}));
}

TEST_F(MainWindowTest, QualityRunsFromZeroToHundredStartingAtSeventyFiveInStepsOfOne) {
    HWND calidad = control(L"calidad");
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    ASSERT_TRUE(::GetScrollInfo(calidad, SB_CTL, &info));
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 100);
    EXPECT_EQ(info.nPos, 75);
    EXPECT_EQ(window_->Format().quality, 75);

    struct Step {
        WORD request;
        int value;
    };
    const Step steps[] = {
        {SB_LINERIGHT, 76}, {SB_LINELEFT, 75}, {SB_PAGELEFT, 74}, {SB_PAGERIGHT, 75}, {SB_ENDSCROLL, 75},
        {SB_LEFT, 0},       {SB_LINELEFT, 0},  {SB_PAGELEFT, 0},  {SB_RIGHT, 100},    {SB_LINERIGHT, 100},
    };
    for (const Step& step : steps) {
        ::SendMessageW(main(), WM_HSCROLL, MAKEWPARAM(step.request, 0), reinterpret_cast<LPARAM>(calidad));
        EXPECT_EQ(ScrollBarValue(calidad), step.value) << "request " << step.request;
    }
}


}  // namespace
}  // namespace pixgrab::window_testing
