// The main window, created in this process: its geometry at the window's DPI, menus, the capture
// switch, the format options, the keyboard, and what the preview paints.

#include "app/main_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_ids.h"
#include "capture/bmp_writer.h"
#include "forms/preview_box.h"
#include "forms/scroll_bar.h"
#include "forms/text.h"
#include "unit/image_files.h"

namespace pixgrab {
namespace {

constexpr uint32_t kRed = 0x00FF0000;
constexpr uint32_t kBlue = 0x000000FF;

UINT DpiOf(HWND window) { return ::GetDpiForWindow(window); }
int Px(int twips, UINT dpi) { return ::MulDiv(twips, static_cast<int>(dpi), 1440); }

uint32_t Rgb(COLORREF colour) {
    return (uint32_t{GetRValue(colour)} << 16) | (uint32_t{GetGValue(colour)} << 8) | GetBValue(colour);
}

std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    ::GetWindowTextW(window, text, 512);
    return text;
}

// A window's client area as it paints itself, read back pixel by pixel (0x00RRGGBB).
struct Rendering {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Rendering Render(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    Rendering result;
    result.width = client.right;
    result.height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = result.width;
    info.bmiHeader.biHeight = -result.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    UniqueBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    if (!bitmap || !dc) return result;
    {
        SelectionScope selection(dc.get(), bitmap.get());
        ::PrintWindow(window, dc.get(), PW_CLIENTONLY);
        ::GdiFlush();
    }
    const auto* pixels = static_cast<const uint32_t*>(bits);
    for (int i = 0; i < result.width * result.height; ++i) result.pixels.push_back(pixels[i] & 0x00FFFFFF);
    return result;
}

// Left half red, right half blue.
Picture TwoColourPicture(int width, int height) {
    Picture picture = Picture::Create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) picture.row(y)[x] = x < width / 2 ? kRed : kBlue;
    }
    return picture;
}

Picture FilledPicture(int width, int height, uint32_t colour) {
    Picture picture = Picture::Create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) picture.row(y)[x] = colour;
    }
    return picture;
}

// The captions of a menu's entries in order, "-" for a separator.
std::vector<std::wstring> Entries(HMENU menu) {
    std::vector<std::wstring> entries;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_FTYPE;
        ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item);
        entries.push_back(item.fType & MFT_SEPARATOR ? L"-" : MenuItemText(menu, static_cast<UINT>(i)));
    }
    return entries;
}

void PutTextOnClipboard(HWND owner, const wchar_t* text) {
    ASSERT_TRUE(::OpenClipboard(owner));
    ::EmptyClipboard();
    size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(::GlobalLock(memory), text, bytes);
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_UNICODETEXT, memory);
    ::CloseClipboard();
}

bool ClipboardHoldsText() { return ::IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; }

MSG KeyDown(HWND target, WPARAM key) {
    MSG message{};
    message.hwnd = target;
    message.message = WM_KEYDOWN;
    message.wParam = key;
    message.lParam = 1;
    return message;
}

// Runs the window's messages that are already waiting (paint, posted notifications).
void Pump() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The capture timer stays off: a tick here would take this display's clipboard and
        // write into the program folder.
        window_ = MainWindow::Create(::GetModuleHandleW(nullptr), MainWindow::Options{.captureTimer = false});
        window_->SetCommandObserver([this](UINT id) { commands_.push_back(id); });
    }
    void TearDown() override {
        window_.reset();
        // Destroying the window asked this thread's message loop to end; this test's loop is gone.
        MSG quit;
        while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    HWND main() const { return window_->hwnd(); }
    HWND control(const wchar_t* name) const { return window_->Control(name); }
    void Command(UINT id) { ::SendMessageW(main(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    bool Checked(const wchar_t* name) const { return ::SendMessageW(control(name), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    bool Enabled(const wchar_t* name) const { return ::IsWindowEnabled(control(name)) != FALSE; }

    // Shown and focused, for the tests that press keys.
    void ShowAndFocus(const wchar_t* name) {
        window_->Show(SW_SHOW);
        ::SetForegroundWindow(main());
        ::SetFocus(control(name));
        Pump();
        ASSERT_EQ(::GetFocus(), control(name));
    }

    std::unique_ptr<MainWindow> window_;
    std::vector<UINT> commands_;
};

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

struct PairState {
    bool startChecked, startEnabled, stopChecked, stopEnabled;
    bool operator==(const PairState&) const = default;
};

PairState StateOf(HMENU menu, UINT start, UINT stop) {
    return {IsMenuItemChecked(menu, start), IsMenuItemEnabled(menu, start), IsMenuItemChecked(menu, stop),
            IsMenuItemEnabled(menu, stop)};
}

constexpr PairState kShowsOn{true, false, false, true};
constexpr PairState kShowsOff{false, true, true, false};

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
    MSG quit;
    while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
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

TEST_F(MainWindowTest, EnterAndEscapeTriggerNothingWhileF1OpensHelp) {
    ShowAndFocus(L"explorarb");
    // The observer does see a real click of the focused button.
    ::SendMessageW(control(L"explorarb"), BM_CLICK, 0, 0);
    ASSERT_EQ(commands_, (std::vector<UINT>{ids::explorarb}));
    commands_.clear();

    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        for (const wchar_t* focus : {L"explorarb", L"camino", L"limagenes"}) {
            ::SetFocus(control(focus));
            MSG message = KeyDown(control(focus), key);
            if (!window_->PreTranslate(message)) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
            Pump();
        }
    }
    ::SendMessageW(main(), WM_COMMAND, IDOK, 0);
    ::SendMessageW(main(), WM_COMMAND, IDCANCEL, 0);
    Pump();
    EXPECT_TRUE(commands_.empty());
    EXPECT_TRUE(::IsWindowVisible(main()));
    EXPECT_TRUE(StateOf(window_->MenuBar(), ids::mnuiniciar, ids::mnuparar) == kShowsOn);

    MSG f1 = KeyDown(control(L"explorarb"), VK_F1);
    EXPECT_TRUE(window_->PreTranslate(f1));
    EXPECT_EQ(commands_, (std::vector<UINT>{ids::mnuverayuda}));
}

TEST_F(MainWindowTest, TabVisitsTheFocusableControlsInTabOrder) {
    ShowAndFocus(L"opjpg");
    const std::vector<std::wstring> expected = {L"camino", L"explorarb", L"calidad", L"progresivo", L"limagenes",
                                                L"opjpg"};
    for (const std::wstring& name : expected) {
        MSG tab = KeyDown(::GetFocus(), VK_TAB);
        EXPECT_TRUE(window_->PreTranslate(tab));
        Pump();
        EXPECT_EQ(::GetFocus(), control(name.c_str())) << "expected " << NarrowUtf8(name);
    }
}

TEST_F(MainWindowTest, HeldPictureIsPaintedStretchedIntoVisor) {
    Rendering empty = Render(control(L"visor"));
    ASSERT_GT(empty.width, 100);
    EXPECT_EQ(empty.at(empty.width / 2, empty.height / 2), Rgb(::GetSysColor(COLOR_WINDOW)));

    window_->ShowPicture(TwoColourPicture(8, 2));
    EXPECT_EQ(window_->HeldPicture().width(), 8);
    Rendering shown = Render(control(L"visor"));
    for (int y : {1, shown.height / 2, shown.height - 2}) {
        EXPECT_EQ(shown.at(1, y), kRed) << y;
        EXPECT_EQ(shown.at(shown.width / 4, y), kRed) << y;
        EXPECT_EQ(shown.at(shown.width * 3 / 4, y), kBlue) << y;
        EXPECT_EQ(shown.at(shown.width - 2, y), kBlue) << y;
    }
}

TEST_F(MainWindowTest, CaptureFailureNoticeShowsOverThePreviewAndClears) {
    window_->ShowPicture(FilledPicture(4, 4, kRed));
    PreviewBox& preview = PreviewBox::From(control(L"visor"));
    const std::wstring failure = L"Z:\\no\\such\\folder\\1112026_12345.jpg: The system cannot find the path specified";

    window_->ShowCaptureFailure(failure);
    EXPECT_EQ(preview.notice(), failure);
    Rendering withNotice = Render(control(L"visor"));
    EXPECT_NE(withNotice.at(withNotice.width / 2, withNotice.height - 3), kRed) << "the notice covers the bottom";
    EXPECT_EQ(withNotice.at(withNotice.width / 2, 3), kRed) << "the picture stays in view above it";

    window_->ClearCaptureFailure();
    EXPECT_EQ(preview.notice(), L"");
    Rendering cleared = Render(control(L"visor"));
    EXPECT_EQ(cleared.at(cleared.width / 2, cleared.height - 3), kRed);
}

TEST_F(MainWindowTest, ClickingAFileShowsItAndABadFileLeavesThePreviewWithANotice) {
    testing::ScratchFolder folder;
    WriteBmp(TwoColourPicture(6, 3), folder / L"a.bmp");
    testing::WriteFileBytes(folder / L"b.bmp", {'B', 'M', 0, 0});
    testing::WriteFileBytes(folder / L"c.png", {});
    window_->SetCaptureFolder(folder.path());
    EXPECT_EQ(TextOf(control(L"camino")), folder.path());
    HWND list = control(L"limagenes");
    ASSERT_EQ(::SendMessageW(list, LB_GETCOUNT, 0, 0), 2) << "only *.jpg and *.bmp are listed";

    const auto click = [&](int index) {
        ::SendMessageW(list, LB_SETCURSEL, index, 0);
        ::SendMessageW(main(), WM_COMMAND, MAKEWPARAM(ids::limagenes, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    };
    click(0);
    EXPECT_EQ(window_->HeldPicture().width(), 6);
    EXPECT_EQ(window_->HeldPicture().height(), 3);
    Rendering shown = Render(control(L"visor"));
    EXPECT_EQ(shown.at(shown.width / 4, shown.height / 2), kRed);
    EXPECT_EQ(shown.at(shown.width * 3 / 4, shown.height / 2), kBlue);

    click(1);
    EXPECT_EQ(window_->HeldPicture().width(), 6) << "the earlier picture stays";
    const std::wstring& notice = PreviewBox::From(control(L"visor")).notice();
    EXPECT_NE(notice.find(L"b.bmp"), std::wstring::npos) << NarrowUtf8(notice);
    EXPECT_GT(notice.size(), std::wstring(L"b.bmp: ").size()) << "a reason follows the name";

    window_->ShowPicture(FilledPicture(2, 2, kBlue));
    EXPECT_EQ(PreviewBox::From(control(L"visor")).notice(), L"") << "a new picture replaces the notice";
}

}  // namespace
}  // namespace pixgrab
