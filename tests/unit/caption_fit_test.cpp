// Every caption of the main window, the folder chooser and the tray menu (and the image list's
// menu) fits its control, in both shipped languages, at 100 %, 150 % and 200 %. Each scale is the
// system's own DPI, as in the screenshots: this test program runs itself again with the DPI set,
// in a process of its own for each. The controls are walked from the layout tables, so a control
// added to a table is measured too.

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_layout.h"
#include "dialogs/folder_chooser_layout.h"
#include "dialogs/folder_chooser_window.h"
#include "support/files.h"
#include "support/program.h"
#include "ui/menus.h"
#include "unit/main_window_fixture.h"
#include "win32/handles.h"
#include "win32/text.h"

namespace pixgrab::window_testing {
namespace {

constexpr wchar_t kExpectedDpiVariable[] = L"PIXGRAB_CAPTION_DPI";

// How much of a control's width its caption may take: the rest is its frame, its glyph or its
// margins, as the controls draw them.
int TextRoom(ControlType type, HWND control, HDC dc, UINT dpi) {
    RECT client{};
    ::GetClientRect(control, &client);
    const int width = client.right - client.left;
    switch (type) {
        case ControlType::Frame:
            // The caption sits in the top border, inset from both corners.
            return width - 2 * ::MulDiv(8, static_cast<int>(dpi), 96);
        case ControlType::CommandButton:
            // The raised edge and a margin inside it on both sides.
            return width - 2 * ::MulDiv(3, static_cast<int>(dpi), 96);
        case ControlType::OptionButton:
        case ControlType::CheckBox: {
            // The round or square glyph (13 pixels at 100 %) and the gap after it: half a digit.
            int digit = 0;
            ::GetCharWidth32W(dc, L'0', L'0', &digit);
            return width - ::MulDiv(13, static_cast<int>(dpi), 96) - digit / 2;
        }
        default:
            return width;
    }
}

bool HasCaption(ControlType type) {
    switch (type) {
        case ControlType::Frame:
        case ControlType::Label:
        case ControlType::CommandButton:
        case ControlType::OptionButton:
        case ControlType::CheckBox: return true;
        default: return false;
    }
}

// What does not fit, one line per caption; empty when every caption does.
std::string CaptionsThatDoNotFit(const FormWindow& window, std::span<const ControlSpec> table, UINT dpi) {
    std::ostringstream misfits;
    for (const ControlSpec& design : table) {
        if (!HasCaption(design.type)) continue;
        HWND control = window.Control(design.id);
        const std::wstring text = WindowText(control);
        if (text.empty()) continue;
        const WindowDc dc(control);
        const SelectionScope font(dc.get(), reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
        RECT client{};
        ::GetClientRect(control, &client);
        const int room = TextRoom(design.type, control, dc.get(), dpi);
        // A label wraps at blanks: its words must fit its width and its lines its height. Every
        // other caption is one line.
        RECT needed{0, 0, design.type == ControlType::Label ? client.right : 0, 0};
        const UINT flags = DT_CALCRECT | (design.type == ControlType::Label ? DT_WORDBREAK : DT_SINGLELINE);
        ::DrawTextW(dc.get(), text.c_str(), -1, &needed, flags);
        const bool tooTall = design.type != ControlType::Frame && needed.bottom > client.bottom;
        if (needed.right > room || tooTall) {
            misfits << NarrowUtf8(design.name) << " \"" << NarrowUtf8(text) << "\" needs " << needed.right << "x"
                    << needed.bottom << " px, has " << room << "x" << client.bottom << "\n";
        }
    }
    return misfits.str();
}

// The menu's entries measured while it is open, from a timer its own loop runs.
struct OpenMenuProbe {
    HMENU menu = nullptr;
    UINT dpi = 0;
    std::string misfits;
    bool measured = false;
};
OpenMenuProbe* g_probe = nullptr;

void CALLBACK MeasureOpenMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    ::KillTimer(nullptr, timer);
    OpenMenuProbe& probe = *g_probe;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    const UniqueFont menuFont(::CreateFontIndirectW(&metrics.lfMenuFont));
    const WindowDc dc(nullptr);
    const SelectionScope font(dc.get(), menuFont.get());
    std::ostringstream misfits;
    for (int i = 0; i < ::GetMenuItemCount(probe.menu); ++i) {
        const std::wstring text = MenuItemText(probe.menu, static_cast<UINT>(i));
        if (text.empty()) continue;  // a separator
        RECT item{};
        if (!::GetMenuItemRect(nullptr, probe.menu, static_cast<UINT>(i), &item)) {
            misfits << "entry " << i << " has no place on the screen\n";
            continue;
        }
        RECT needed{};
        ::DrawTextW(dc.get(), text.c_str(), -1, &needed, DT_CALCRECT | DT_SINGLELINE);
        // Room for the check mark before the caption, which the Start entries show.
        const int room = (item.right - item.left) - ::GetSystemMetrics(SM_CXMENUCHECK);
        if (needed.right > room || needed.bottom > item.bottom - item.top) {
            misfits << "entry \"" << NarrowUtf8(text) << "\" needs " << needed.right << "x" << needed.bottom
                    << " px, has " << room << "x" << (item.bottom - item.top) << "\n";
        }
    }
    probe.misfits = misfits.str();
    probe.measured = true;
    ::EndMenu();
}

std::string MenuEntriesThatDoNotFit(HWND owner, HMENU menu, UINT dpi) {
    OpenMenuProbe probe;
    probe.menu = menu;
    probe.dpi = dpi;
    g_probe = &probe;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, MeasureOpenMenu);
    ::SetForegroundWindow(owner);
    ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, 10, 10, 0, owner, nullptr);
    ::KillTimer(nullptr, timer);
    g_probe = nullptr;
    return probe.measured ? probe.misfits : "the menu did not open\n";
}

class NoFolderHost : public FolderChooserHost {
public:
    void AcceptCaptureFolder(const std::wstring&) override {}
};

struct Language {
    const char* name;
    const wchar_t* file;  // beside the test program, as the build puts it beside the program
};
constexpr Language kLanguages[] = {{"Spanish", L"\\idioma.lng"}, {"English", L"\\lang\\english.lng"}};

// The process's own DPI: with the variable set, the DPI the parent set for it.
TEST(CaptionFit, EveryCaptionFitsAtTheSystemDpiInEachLanguage) {
    const UINT dpi = ::GetDpiForSystem();
    wchar_t expected[16] = {};
    if (::GetEnvironmentVariableW(kExpectedDpiVariable, expected, 16) > 0) {
        // Run for one scale: the windows are made aware of it, as the program's manifest makes them.
        ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        ASSERT_EQ(dpi, static_cast<UINT>(_wtoi(expected))) << "the system DPI was not taken";
    }
    const std::string shipped[] = {testing::ReadFileBytes(testing::BinFolder() + kLanguages[0].file),
                                   testing::ReadFileBytes(testing::BinFolder() + kLanguages[1].file)};
    for (size_t l = 0; l < std::size(kLanguages); ++l) {
        SCOPED_TRACE(::testing::Message() << kLanguages[l].name << " at " << dpi << " DPI");
        const LanguageFileReplacement language(shipped[l]);
        std::unique_ptr<MainWindow> main = MainWindow::Create(::GetModuleHandleW(nullptr), TestWindowOptions());
        ASSERT_EQ(main->dpi(), dpi);
        EXPECT_EQ(CaptionsThatDoNotFit(*main, MainLayout(), dpi), "") << "main window";
        NoFolderHost host;
        {
            const std::unique_ptr<FolderChooserWindow> chooser =
                FolderChooserWindow::Create(main->hwnd(), host, ::GetModuleHandleW(nullptr));
            EXPECT_EQ(CaptionsThatDoNotFit(*chooser, FolderChooserLayout(), dpi), "") << "folder chooser";
        }
        EXPECT_EQ(MenuEntriesThatDoNotFit(main->hwnd(), main->TrayMenu(), dpi), "") << "tray menu";
        EXPECT_EQ(MenuEntriesThatDoNotFit(main->hwnd(), main->CaptureMenu(), dpi), "") << "image list's menu";
        main.reset();
        DropQuitMessage();
    }
}

// Sets the system DPI of the processes started from now on, and puts the setting back.
class SystemDpiSetting {
public:
    explicit SystemDpiSetting(DWORD dpi) {
        DWORD size = sizeof(old_);
        had_ = ::RegGetValueW(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_REG_DWORD, nullptr, &old_, &size) == ERROR_SUCCESS;
        ::RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_DWORD, &dpi, sizeof(dpi));
    }
    ~SystemDpiSetting() {
        if (had_) {
            ::RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_DWORD, &old_, sizeof(old_));
        } else {
            ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, kValue);
        }
    }
    SystemDpiSetting(const SystemDpiSetting&) = delete;
    SystemDpiSetting& operator=(const SystemDpiSetting&) = delete;

private:
    static constexpr wchar_t kKey[] = L"Control Panel\\Desktop";
    static constexpr wchar_t kValue[] = L"LogPixels";
    DWORD old_ = 0;
    bool had_ = false;
};

TEST(CaptionFit, EveryCaptionFitsAt100150And200Percent) {
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    for (DWORD dpi : {96u, 144u, 192u}) {
        SCOPED_TRACE(::testing::Message() << dpi << " DPI");
        testing::FinishedRun run;
        {
            const SystemDpiSetting setting(dpi);
            ::SetEnvironmentVariableW(kExpectedDpiVariable, std::to_wstring(dpi).c_str());
            run = testing::RunToEnd(std::wstring(L"\"") + self +
                                        L"\" --gtest_filter=CaptionFit.EveryCaptionFitsAtTheSystemDpiInEachLanguage",
                                    std::chrono::seconds(120));
            ::SetEnvironmentVariableW(kExpectedDpiVariable, nullptr);
        }
        EXPECT_TRUE(run.ended) << "the run did not end";
        EXPECT_EQ(run.exitCode, 0u) << run.output;
        EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
    }
}

}  // namespace
}  // namespace pixgrab::window_testing
