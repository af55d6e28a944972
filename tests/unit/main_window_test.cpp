// The main window, created in this process: its geometry at the window's DPI, its controls and
// fonts, its menus, the capture switch and the format options.

#include "app/main_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_ids.h"
#include "ui/scroll_bar.h"
#include "win32/text.h"
#include "support/files.h"
#include "unit/main_window_fixture.h"

namespace pixgrab::window_testing {
namespace {

// The expected rectangle of one control, keyed by its id. The lengths are in twips (1/1440 inch),
// so the same table serves any DPI; at 96 dpi, 120 twips are 8 pixels.
struct Placement {
    UINT id;
    int left, top, width, height;  // twips from the client area's top-left corner
};

// Frame offset + child offset, the borderless grouping boxes' offsets included.
constexpr Placement kPlacements[] = {
    {ids::previewFrame, 120, 120, 4815, 3975},
    {ids::listFrame, 5040, 120, 3135, 3975},
    {ids::preview, 240, 360, 4575, 3570},
    {ids::formatFrame, 120, 4200, 1935, 855},
    {ids::jpegOption, 1200, 4400, 735, 255},
    {ids::bmpOption, 360, 4400, 735, 255},
    {ids::pngOption, 360, 4730, 735, 255},
    {ids::folderFrame, 2160, 4200, 6015, 855},
    {ids::folderBox, 2280, 4560, 4575, 285},
    {ids::browseButton, 7080, 4560, 975, 285},
    {ids::jpegFrame, 120, 5160, 4815, 970},
    {ids::qualityBar, 240, 5640, 2775, 255},
    {ids::progressiveLabel, 3120, 5640, 1335, 255},
    {ids::progressiveCheck, 4560, 5640, 255, 255},
    {ids::imageList, 5160, 360, 2895, 3600},
};

// Every control of kPlacements where its twips put it at `dpi`, in the window's client area.
void ExpectControlsPlacedAt(const MainWindow& window, UINT dpi) {
    // Each control's rectangle is taken relative to the main window's client area and compared
    // field by field. Width and height are checked as lengths rather than as right and bottom
    // edges, so each length's own conversion is tested. SCOPED_TRACE names the control behind any
    // failure.
    for (const Placement& p : kPlacements) {
        const RECT rect = ChildRectInParentClient(window.Control(p.id), window.hwnd());
        SCOPED_TRACE(::testing::Message() << DesignName(p.id));
        EXPECT_EQ(rect.left, PixelsForTwips(p.left, dpi));
        EXPECT_EQ(rect.top, PixelsForTwips(p.top, dpi));
        EXPECT_EQ(rect.right - rect.left, PixelsForTwips(p.width, dpi));
        EXPECT_EQ(rect.bottom - rect.top, PixelsForTwips(p.height, dpi));
    }
}

// The client area must measure 8295 by 6240 twips at the DPI the window itself reports, and every
// control must sit where kPlacements puts it at that same DPI.
TEST_F(MainWindowTest, ClientAreaAndControlsSitAtTheirTwipsAtTheWindowsDpi) {
    const UINT dpi = DpiOf(main());
    // The test stops here if the window reports less than 96 dpi, the lowest value it expects.
    ASSERT_GE(dpi, 96u);
    RECT client{};
    ::GetClientRect(main(), &client);
    EXPECT_EQ(client.right, PixelsForTwips(8295, dpi));
    EXPECT_EQ(client.bottom, PixelsForTwips(6240, dpi));

    ExpectControlsPlacedAt(*window_, dpi);
}

// The test doubles the window's DPI and sends WM_DPICHANGED directly, with a suggested rectangle
// that starts at (10, 20). The window must adopt that rectangle's left edge and width, then place
// every control and pick fonts for the new DPI.
TEST_F(MainWindowTest, MovingToAnotherDpiPlacesEveryControlAgainWithFontsForIt) {
    const UINT dpi = 2 * DpiOf(main());
    // The suggested size is larger than the design's client size, so the checks below show that
    // the frame follows the suggestion rather than a size computed from the design.
    RECT suggested{10, 20, 10 + PixelsForTwips(8800, dpi), 20 + PixelsForTwips(7600, dpi)};
    ::SendMessageW(main(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));

    RECT frame{};
    ::GetWindowRect(main(), &frame);
    EXPECT_EQ(frame.left, suggested.left);
    EXPECT_EQ(frame.right - frame.left, suggested.right - suggested.left);
    ExpectControlsPlacedAt(*window_, dpi);
    LOGFONTW bold{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(control(ids::bmpOption), WM_GETFONT, 0, 0)), sizeof(bold), &bold);
    // The font height is negative, so it gives the character height. At 96 dpi, MulDiv(975, 96,
    // 7200) is 13; once the DPI is doubled to 192, it must be 26.
    EXPECT_EQ(bold.lfHeight, -::MulDiv(975, static_cast<int>(dpi), 7200));
}

TEST_F(MainWindowTest, RuleAlongTheTopIsInTheWindowTextColour) {
    // The client area is read back as painted, so the check sees real pixel colours rather than
    // styles.
    Pixels client = ClientAreaAsPainted(main());
    ASSERT_GT(client.width, 100);
    // The top row is sampled at the left edge, the middle and the right edge, so the rule must run
    // the full width.
    for (int x : {0, client.width / 2, client.width - 1}) {
        EXPECT_EQ(client.at(x, 0), Rgb(::GetSysColor(COLOR_WINDOWTEXT))) << x;
    }
    // Row 2 already shows the button face, so the rule is thinner than three pixels.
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
    // Adding the left and right edges compares the centres without halving them; the tolerance of
    // 1 allows for an odd difference in widths that cannot split evenly.
    EXPECT_NEAR(frame.left + frame.right, monitor.rcMonitor.left + monitor.rcMonitor.right, 1);
    EXPECT_NEAR(frame.top + frame.bottom, monitor.rcMonitor.top + monitor.rcMonitor.bottom, 1);
}

TEST_F(MainWindowTest, ControlsCarryTheirDesignTexts) {
    EXPECT_EQ(WindowText(main()), L"Vexa Pixgrab - Capturando Imágenes Fácilmente");
    EXPECT_EQ(WindowText(control(ids::previewFrame)), L" Visor de Imágenes ");
    EXPECT_EQ(WindowText(control(ids::listFrame)), L" Listado de Imágenes ");
    EXPECT_EQ(WindowText(control(ids::formatFrame)), L" Formato ");
    EXPECT_EQ(WindowText(control(ids::folderFrame)), L" Guardar en: ");
    EXPECT_EQ(WindowText(control(ids::jpegFrame)), L" Compresión JPG ");
    EXPECT_EQ(WindowText(control(ids::browseButton)), L"&Explorar");
    EXPECT_EQ(WindowText(control(ids::progressiveLabel)), L"Progresivo:");
    EXPECT_EQ(WindowText(control(ids::jpegOption)), L"JPG");
    EXPECT_EQ(WindowText(control(ids::bmpOption)), L"BMP");
    // The check box has no text of its own; the label beside it names it.
    EXPECT_EQ(WindowText(control(ids::progressiveCheck)), L"") << "Label1 names the check box";
}

TEST_F(MainWindowTest, ControlsHaveTheirDesignedKindAndState) {
    const auto style = [&](UINT id) { return ::GetWindowLongW(control(id), GWL_STYLE); };
    EXPECT_TRUE(style(ids::folderBox) & ES_READONLY);
    EXPECT_TRUE(style(ids::folderBox) & ES_AUTOHSCROLL);
    EXPECT_EQ(style(ids::progressiveCheck) & BS_TYPEMASK, BS_AUTOCHECKBOX);
    EXPECT_FALSE(Checked(ids::progressiveCheck));
    EXPECT_EQ(style(ids::jpegOption) & BS_TYPEMASK, BS_AUTORADIOBUTTON);
    // WS_GROUP on the JPG option starts the group of option buttons. Because the BMP option lacks
    // the flag, it joins that group, so choosing one clears the other.
    EXPECT_TRUE(style(ids::jpegOption) & WS_GROUP) << "opjpg opens the option group";
    EXPECT_FALSE(style(ids::bmpOption) & WS_GROUP) << "opbmp belongs to opjpg's group";
    EXPECT_TRUE(Checked(ids::jpegOption));
    EXPECT_FALSE(Checked(ids::bmpOption));
    EXPECT_EQ(style(ids::browseButton) & BS_TYPEMASK, BS_PUSHBUTTON) << "not a default button";
    EXPECT_FALSE(style(ids::qualityBar) & SBS_VERT);
    EXPECT_EQ(style(ids::progressiveLabel) & SS_TYPEMASK, SS_RIGHT) << "Label1's text stays beside its box";
    for (UINT frame : {ids::previewFrame, ids::listFrame, ids::formatFrame, ids::folderFrame, ids::jpegFrame}) {
        EXPECT_EQ(style(frame) & BS_TYPEMASK, BS_GROUPBOX) << DesignName(frame);
    }
    EXPECT_TRUE(style(ids::preview) & WS_VISIBLE);
    // The held picture is a hidden control; only the preview is on show.
    EXPECT_FALSE(style(ids::heldPicture) & WS_VISIBLE);
    EXPECT_TRUE(style(ids::preview) & WS_BORDER);
    for (UINT id : {ids::previewFrame, ids::preview, ids::jpegFrame, ids::qualityBar, ids::folderBox, ids::imageList}) {
        EXPECT_TRUE(Enabled(id)) << DesignName(id);
    }
    // The folder box starts with the program's folder followed by the imagenes subfolder and a
    // trailing backslash.
    EXPECT_EQ(WindowText(control(ids::folderBox)), testing::BinFolder() + L"\\imagenes\\");
}

TEST_F(MainWindowTest, OptionButtonsAndLabelUseTahomaTheRestTheMessageFont) {
    const UINT dpi = DpiOf(main());
    const auto font = [&](UINT id) {
        LOGFONTW logFont{};
        auto handle = reinterpret_cast<HFONT>(::SendMessageW(control(id), WM_GETFONT, 0, 0));
        ::GetObjectW(handle, sizeof(logFont), &logFont);
        return logFont;
    };
    // This is the expected height of the Tahoma font at this DPI, worked out the same way as in
    // the DPI-change test: 13 at 96 dpi. The option buttons use it in bold and the label in normal
    // weight.
    const int tahomaHeight = -::MulDiv(975, static_cast<int>(dpi), 7200);
    for (UINT id : {ids::jpegOption, ids::bmpOption}) {
        LOGFONTW f = font(id);
        EXPECT_STREQ(f.lfFaceName, L"Tahoma") << DesignName(id);
        EXPECT_EQ(f.lfHeight, tahomaHeight);
        EXPECT_EQ(f.lfWeight, FW_BOLD);
    }
    LOGFONTW label = font(ids::progressiveLabel);
    EXPECT_STREQ(label.lfFaceName, L"Tahoma");
    EXPECT_EQ(label.lfHeight, tahomaHeight);
    EXPECT_EQ(label.lfWeight, FW_NORMAL);

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    // Every other control checked here must use the system's message font, read from the current
    // non-client metrics, so the expectation follows the machine's settings.
    for (UINT id : {ids::folderBox, ids::browseButton, ids::previewFrame, ids::imageList}) {
        EXPECT_STREQ(font(id).lfFaceName, metrics.lfMessageFont.lfFaceName) << DesignName(id);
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
    // GetMenuState returns -1 for a command the menu does not hold, so none of the tray's commands
    // may appear anywhere in the menu bar.
    for (UINT id : {ids::trayRestore, ids::trayStart, ids::trayStop, ids::trayExit}) {
        EXPECT_EQ(::GetMenuState(bar, id, MF_BYCOMMAND), static_cast<UINT>(-1)) << id;
    }
}

TEST_F(MainWindowTest, BothMenusStartShowingCaptureOn) {
    EXPECT_TRUE(StateOf(window_->MenuBar(), ids::startCapture, ids::stopCapture) == kShowsOn);
    EXPECT_TRUE(StateOf(window_->TrayMenu(), ids::trayStart, ids::trayStop) == kShowsOn);
}

// The tray and the menu bar each track the capture state only through their own Start/Stop pair. A
// command from one menu switches the timer, but it leaves the other menu's pair as it was.
TEST_F(MainWindowTest, StartAndStopSetTheTimerAndOnlyTheirOwnMenusPair) {
    HMENU bar = window_->MenuBar();
    HMENU tray = window_->TrayMenu();
    struct Step {
        UINT command;
        bool on;
        PairState bar, tray;
    };
    // Each step is traced through both menus. For example, after trayStop, capture is off and the
    // tray shows off, but the bar still shows on until stopCapture is sent through the bar.
    const Step steps[] = {
        {ids::stopCapture, false, kShowsOff, kShowsOn},
        {ids::startCapture, true, kShowsOn, kShowsOn},
        {ids::trayStop, false, kShowsOn, kShowsOff},
        {ids::stopCapture, false, kShowsOff, kShowsOff},
        {ids::trayStart, true, kShowsOff, kShowsOn},
        {ids::startCapture, true, kShowsOn, kShowsOn},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << "command " << step.command);
        Command(step.command);
        EXPECT_EQ(window_->IsCaptureOn(), step.on);
        EXPECT_TRUE(StateOf(bar, ids::startCapture, ids::stopCapture) == step.bar);
        EXPECT_TRUE(StateOf(tray, ids::trayStart, ids::trayStop) == step.tray);
    }
    // The test ends with capture off, so no tick runs against the clipboard after it.
    Command(ids::stopCapture);
}

TEST_F(MainWindowTest, StartEmptiesTheClipboardFirstAndStopLeavesItAlone) {
    // Both Stop commands must leave text that was put on the clipboard while capture was on.
    for (UINT stop : {ids::stopCapture, ids::trayStop}) {
        PutTextOnClipboard(L"copied while capture was on", main());
        Command(stop);
        EXPECT_TRUE(ClipboardHoldsText()) << "stop " << stop;
    }
    // Each Start command must empty the clipboard before capturing. After each check, capture is
    // turned off again so the next round starts from the off state.
    for (UINT start : {ids::startCapture, ids::trayStart}) {
        PutTextOnClipboard(L"copied while capture was off", main());
        Command(start);
        EXPECT_FALSE(ClipboardHoldsText()) << "start " << start;
        EXPECT_TRUE(window_->IsCaptureOn());
        Command(ids::stopCapture);
    }
}

// This test builds its own window with default options, outside the fixture, to observe the state
// the window has right after it is created.
TEST(MainWindowStartUp, EmptiesTheClipboardAndCapturesFromTheStart) {
    PutTextOnClipboard(L"copied before the program started");
    ASSERT_TRUE(ClipboardHoldsText());
    auto window = MainWindow::Create(::GetModuleHandleW(nullptr));
    const bool onAtStart = window->IsCaptureOn();
    // Off again before any tick could reach this test's clipboard.
    ::SendMessageW(window->hwnd(), WM_COMMAND, ids::stopCapture, 0);
    EXPECT_TRUE(onAtStart);
    EXPECT_FALSE(window->IsCaptureOn());
    EXPECT_FALSE(ClipboardHoldsText());
    // The window is destroyed, then the quit message its destruction posts is dropped, so it
    // cannot end a later test's message loop.
    window.reset();
    DropQuitMessage();
}

// One page to the left moves the quality from 75 to 74, and the progressive box is checked. Both
// values then have to survive a trip through BMP and PNG and back to JPG.
TEST_F(MainWindowTest, BmpDisablesTheJpegSettingsAndJpegBringsThemBackUnchanged) {
    HWND calidad = control(ids::qualityBar);
    ::SendMessageW(main(), WM_HSCROLL, SB_PAGELEFT, reinterpret_cast<LPARAM>(calidad));
    ::SendMessageW(control(ids::progressiveCheck), BM_SETCHECK, BST_CHECKED, 0);
    const int quality = ScrollBarValue(calidad);
    ASSERT_EQ(quality, 74);

    ::SendMessageW(control(ids::bmpOption), BM_CLICK, 0, 0);
    EXPECT_TRUE(Checked(ids::bmpOption));
    EXPECT_FALSE(Checked(ids::jpegOption));
    // While BMP is chosen, the whole JPEG frame, the quality bar, the progressive label and the
    // check box are disabled, but the JPG option itself stays enabled so the user can switch back.
    for (UINT id : {ids::jpegFrame, ids::qualityBar, ids::progressiveLabel, ids::progressiveCheck}) {
        EXPECT_FALSE(Enabled(id)) << DesignName(id);
    }
    EXPECT_TRUE(Enabled(ids::jpegOption));
    EXPECT_EQ(window_->Format().format, OutputFormat::Bmp);

    ::SendMessageW(control(ids::jpegOption), BM_CLICK, 0, 0);
    for (UINT id : {ids::jpegFrame, ids::qualityBar, ids::progressiveLabel, ids::progressiveCheck}) {
        EXPECT_TRUE(Enabled(id)) << DesignName(id);
    }
    FormatChoice choice = window_->Format();
    EXPECT_EQ(choice.format, OutputFormat::Jpeg);
    EXPECT_EQ(choice.quality, quality);
    EXPECT_EQ(choice.progressive, BST_CHECKED);

    // PNG is lossless, like BMP: the JPEG settings rest, and keep their values.
    ::SendMessageW(control(ids::pngOption), BM_CLICK, 0, 0);
    EXPECT_TRUE(Checked(ids::pngOption));
    EXPECT_FALSE(Checked(ids::jpegOption));
    EXPECT_FALSE(Checked(ids::bmpOption));
    for (UINT id : {ids::jpegFrame, ids::qualityBar, ids::progressiveLabel, ids::progressiveCheck}) {
        EXPECT_FALSE(Enabled(id)) << DesignName(id);
    }
    EXPECT_EQ(window_->Format().format, OutputFormat::Png);
    ::SendMessageW(control(ids::bmpOption), BM_CLICK, 0, 0);
    EXPECT_EQ(window_->Format().format, OutputFormat::Bmp);
    EXPECT_FALSE(Enabled(ids::jpegFrame)) << "from PNG to BMP the JPEG settings stay off";
    ::SendMessageW(control(ids::jpegOption), BM_CLICK, 0, 0);
    EXPECT_TRUE(Enabled(ids::qualityBar));
    EXPECT_EQ(window_->Format().quality, quality);
    // Each option click reaches the window as a command, in the order clicked, and nothing else is
    // recorded.
    EXPECT_EQ(commands_, (std::vector<UINT>{ids::bmpOption, ids::jpegOption, ids::pngOption, ids::bmpOption,
                                            ids::jpegOption}));
}

// The quality bar runs from 0 to 100 and starts at 75. A line step and a page step both move it by
// one, and its ends clamp.
TEST_F(MainWindowTest, QualityRunsFromZeroToHundredStartingAtSeventyFiveInStepsOfOne) {
    HWND calidad = control(ids::qualityBar);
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
    // Steps are applied in order from the previous value. For example, SB_LEFT drops the value to
    // 0, after which SB_LINELEFT and SB_PAGELEFT keep it at 0. SB_ENDSCROLL changes nothing.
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
