// The image list's actions in the main window, on real files: its menu from the right button and
// from the menu key, Enter and a double-click to open, Open and Show in folder handed to the shell
// (a stand-in exported by this program), Copy path on the real clipboard, Delete into the real
// Recycle Bin, and a capture that vanished before the action.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/added_texts.h"
#include "app/main_ids.h"
#include "imaging/bmp_writer.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "support/unix_bridge.h"
#include "ui/preview_box.h"
#include "unit/main_window_fixture.h"
#include "win32/paths.h"
#include "win32/text.h"

namespace pixgrab::window_testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Keys typed into a menu once it is open, from a timer its own loop runs; a menu that does not
// take them is ended after a while, so a test fails instead of hanging.
std::vector<WPARAM> g_keys;
HWND g_owner;
int g_ticks;
bool g_menuSeen;

// A menu of this thread is up: its window of the menu class is shown.
bool InPopupMenu() {
    bool shown = false;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
            wchar_t name[16] = {};
            ::GetClassNameW(window, name, 16);
            if (std::wstring(name) == L"#32768" && ::IsWindowVisible(window)) *reinterpret_cast<bool*>(found) = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    return shown;
}

void CALLBACK TypeIntoOpenMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    ++g_ticks;
    if (!g_menuSeen && InPopupMenu()) {
        g_menuSeen = true;
        for (WPARAM key : g_keys) ::PostMessageW(g_owner, WM_KEYDOWN, key, 0);
    } else if (g_ticks > 60) {
        ::KillTimer(nullptr, timer);
        ::EndMenu();
    }
}

// Runs `open`, which opens a menu and returns once it closes, typing `keys` into it.
bool TypeIntoMenu(HWND owner, std::vector<WPARAM> keys, const std::function<void()>& open) {
    g_keys = std::move(keys);
    g_owner = owner;
    g_ticks = 0;
    g_menuSeen = false;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, TypeIntoOpenMenu);
    open();
    ::KillTimer(nullptr, timer);
    Pump();  // the choice comes as a posted command
    return g_menuSeen;
}

// The menu's entries: Open, Show in folder, Copy path, a separator, Delete. A Down selects the
// first; the separator is stepped over.
const std::vector<WPARAM> kChooseOpen = {VK_DOWN, VK_RETURN};
const std::vector<WPARAM> kChooseCopyPath = {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN};
const std::vector<WPARAM> kChooseDelete = {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN};

// A name in the desktop's trash (the freedesktop.org layout Wine uses), for the Unix shell.
std::wstring InTrash(const std::wstring& name, const wchar_t* part = L"files") {
    return L"${XDG_DATA_HOME:-$HOME/.local/share}/Trash/" + std::wstring(part) + L"/" + name;
}

class MainWindowListTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        testing::EmptyClipboardForTest();
        // Three captures of different widths, so the preview tells which it shows.
        for (int i = 0; i < 3; ++i) WriteBmp(FilledPicture(10 + i, 4, kBlue), folder_ / Name(i));
        window_->SetCaptureFolder(folder_.path());
        WaitForImageList();
        window_->Show(SW_SHOW);
        ::SetForegroundWindow(main());
        Pump();
    }

    // Unique to this run, so the Recycle Bin never holds a name of another run.
    std::wstring Name(int i) const {
        return L"captura" + std::to_wstring(i) + L"-" + std::to_wstring(::GetCurrentProcessId()) + L".bmp";
    }
    std::wstring Path(int i) const { return JoinFolder(folder_.path(), Name(i)); }
    HWND list() const { return control(ids::imageList); }
    std::vector<std::wstring> Items() const { return testing::ListBoxItems(list()); }
    std::wstring Notice() const { return PreviewBox::From(control(ids::preview)).notice(); }

    // A click on the entry, as the list box tells the window of it, and its picture read.
    void Click(int index) {
        ::SendMessageW(list(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ::SendMessageW(main(), WM_COMMAND, MAKEWPARAM(ids::imageList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list()));
        WaitForPreview();
    }
    // The right button released over the entry, as the user does it.
    void RightClick(int index) {
        RECT item{};
        ::SendMessageW(list(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        ::SendMessageW(list(), WM_RBUTTONDOWN, MK_RBUTTON, at);
        ::SendMessageW(list(), WM_RBUTTONUP, 0, at);
    }
    // The menu key pressed and let go on the list, through the window's own key handling.
    void MenuKey() {
        for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
            MSG key = KeyDown(list(), VK_APPS);
            key.message = message;
            if (!window_->PreTranslate(key)) {
                ::TranslateMessage(&key);
                ::DispatchMessageW(&key);
            }
        }
    }

    testing::TempFolder folder_{L"pixgrab-list-actions"};
};

TEST_F(MainWindowListTest, TheRightButtonChoosesTheCaptureShowsItAndOffersItsMenu) {
    Click(0);
    ASSERT_TRUE(TypeIntoMenu(main(), kChooseCopyPath, [&] { RightClick(1); })) << "no menu";
    WaitForPreview();
    EXPECT_EQ(window_->HeldPicture().width(), 11) << "the right button chose the capture, as a click does";
    EXPECT_EQ(testing::ClipboardText(), Path(1));
    EXPECT_THAT(Entries(window_->CaptureMenu()),
                ElementsAre(L"&Abrir", L"&Mostrar en la carpeta", L"&Copiar ruta", L"-", L"&Eliminar"));
    EXPECT_EQ(commands_, (std::vector<UINT>{ids::imageList, ids::copyCapturePath}));
}

TEST_F(MainWindowListTest, TheMenuKeyOffersTheMenuOfTheChosenCaptureAndNothingWithoutOne) {
    EXPECT_FALSE(TypeIntoMenu(main(), {VK_ESCAPE}, [&] { MenuKey(); })) << "a menu with no capture chosen";
    Click(2);
    ASSERT_TRUE(TypeIntoMenu(main(), kChooseOpen, [&] { MenuKey(); })) << "no menu";
    ASSERT_EQ(ShellCalls().size(), 1u);
    EXPECT_EQ(ShellCalls()[0].file, Path(2));

    // The right button away from every entry offers nothing either.
    const LPARAM below = MAKELPARAM(5, 3000);
    EXPECT_FALSE(TypeIntoMenu(main(), {VK_ESCAPE}, [&] { ::SendMessageW(list(), WM_RBUTTONUP, 0, below); }));
}

TEST_F(MainWindowListTest, EnterAndADoubleClickOpenTheCaptureInTheSystemsViewer) {
    Click(1);
    MSG enter = KeyDown(list(), VK_RETURN);
    EXPECT_TRUE(window_->PreTranslate(enter));
    ::SendMessageW(main(), WM_COMMAND, MAKEWPARAM(ids::imageList, LBN_DBLCLK), reinterpret_cast<LPARAM>(list()));
    ASSERT_EQ(ShellCalls().size(), 2u);
    for (const ShellCall& call : ShellCalls()) {
        EXPECT_EQ(call.owner, main()) << "the main window owns whatever opens";
        EXPECT_EQ(call.verb, L"open");
        EXPECT_EQ(call.file, Path(1));
        EXPECT_EQ(call.parameters, L"");
    }
    EXPECT_EQ(Notice(), L"");
}

TEST_F(MainWindowListTest, EachActionDoesItsWorkOnTheChosenCapture) {
    struct Case {
        const char* name;
        UINT command;
        std::vector<ShellCall> shell;
        std::optional<std::wstring> clipboard;
    };
    const Case cases[] = {
        {"Open", ids::openCapture, {{main(), L"open", Path(1), L""}}, std::nullopt},
        {"ShowInFolder", ids::showCaptureInFolder, {{main(), L"open", L"explorer.exe", L"/select,\"" + Path(1) + L"\""}},
         std::nullopt},
        {"CopyPath", ids::copyCapturePath, {}, Path(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellCalls().clear();
        testing::EmptyClipboardForTest();
        Click(1);
        Command(c.command);
        ASSERT_EQ(ShellCalls().size(), c.shell.size());
        for (size_t i = 0; i < c.shell.size(); ++i) {
            EXPECT_EQ(ShellCalls()[i].owner, c.shell[i].owner);
            EXPECT_EQ(ShellCalls()[i].verb, c.shell[i].verb);
            EXPECT_EQ(ShellCalls()[i].file, c.shell[i].file);
            EXPECT_EQ(ShellCalls()[i].parameters, c.shell[i].parameters);
        }
        EXPECT_EQ(testing::ClipboardText(), c.clipboard);
        EXPECT_EQ(Notice(), L"");
        EXPECT_EQ(Items().size(), 3u);
        EXPECT_TRUE(testing::PathExists(Path(1)));
    }
}

TEST_F(MainWindowListTest, DeleteMovesTheCaptureToTheRecycleBinAndTheNextOneTakesItsPlace) {
    Click(1);
    ASSERT_EQ(window_->HeldPicture().width(), 11);
    ASSERT_TRUE(TypeIntoMenu(main(), kChooseDelete, [&] { RightClick(1); }));
    WaitForPreview();

    EXPECT_FALSE(testing::PathExists(Path(1)));
    EXPECT_EQ(Items(), (std::vector<std::wstring>{Name(0), Name(2)}));
    EXPECT_EQ(window_->HeldPicture().width(), 12) << "the next capture is chosen and shown";
    EXPECT_EQ(Items()[static_cast<size_t>(::SendMessageW(list(), LB_GETCURSEL, 0, 0))], Name(2));
    EXPECT_EQ(Notice(), L"");

    // In the desktop's trash under Wine, where the user can take it back.
    if (testing::UnderWine()) {
        EXPECT_EQ(testing::RunUnixCommand(L"test -f " + InTrash(Name(1))), 0) << "not in the Recycle Bin";
    }

    // The last ones go too; with none left the preview is empty.
    Command(ids::deleteCapture);
    Click(0);
    Command(ids::deleteCapture);
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(window_->HeldPicture().width(), 0);
    EXPECT_TRUE(testing::FilesIn(folder_.path()).empty());
    if (testing::UnderWine()) {
        for (int i : {0, 1, 2}) testing::RunUnixCommand(L"rm -f " + InTrash(Name(i)) + L" " + InTrash(Name(i), L"info") + L".trashinfo");
    }
}

// A capture another program took away before the action: a notice says so, the list lets it go,
// nothing is handed anywhere and nothing else changes.
TEST_F(MainWindowListTest, ACaptureThatVanishedBeforeTheActionIsANoticeNeverACrash) {
    const std::wstring gone = AddedText(added_texts::kCaptureGone);
    for (UINT command : {ids::openCapture, ids::showCaptureInFolder, ids::copyCapturePath, ids::deleteCapture}) {
        SCOPED_TRACE(command);
        ShellCalls().clear();
        testing::EmptyClipboardForTest();
        const int last = static_cast<int>(Items().size()) - 1;
        ASSERT_GE(last, 0);
        const std::wstring name = Items()[static_cast<size_t>(last)];
        Click(last);
        // Gone before the folder's watch could tell the list: the window's messages are not run.
        ASSERT_TRUE(::DeleteFileW(JoinFolder(folder_.path(), name).c_str()));
        Command(command);
        EXPECT_EQ(Notice(), name + L": " + gone);
        EXPECT_TRUE(ShellCalls().empty());
        EXPECT_FALSE(testing::ClipboardHoldsText());
        const std::vector<std::wstring> items = Items();
        EXPECT_EQ(std::find(items.begin(), items.end(), name), items.end()) << "still listed";
        EXPECT_TRUE(::IsWindow(main()));
        // Recreated for the next action.
        WriteBmp(FilledPicture(10, 4, kBlue), JoinFolder(folder_.path(), name));
        ASSERT_TRUE(PumpUntil([&] { return Items().size() == 3u; }, 10s)) << "the watch did not bring it back";
    }
}

// A click on a capture that went before the list heard of it: the preview keeps what it showed
// and says why, and the list lets the capture go once the folder's watch tells it.
TEST_F(MainWindowListTest, AClickOnACaptureThatVanishedKeepsThePreviewWithANotice) {
    Click(0);
    ASSERT_EQ(window_->HeldPicture().width(), 10);
    ASSERT_TRUE(::DeleteFileW(Path(1).c_str()));
    Click(1);
    EXPECT_EQ(window_->HeldPicture().width(), 10) << "the earlier picture stays";
    EXPECT_THAT(Notice(), HasSubstr(Name(1) + L": "));
    EXPECT_TRUE(PumpUntil([&] { return Items().size() == 2u; }, 10s)) << "still listed";
}

TEST_F(MainWindowListTest, AShellWithNoProgramForItIsANoticeWithTheReason) {
    window_.reset();
    DropQuitMessage();
    MainWindow::Options options = TestWindowOptions();
    options.shell = RefusingShell();
    window_ = MainWindow::Create(::GetModuleHandleW(nullptr), std::move(options));
    window_->SetCaptureFolder(folder_.path());
    WaitForImageList();
    struct Case {
        UINT command;
        LanguageKey failure;
    };
    for (const Case& c : {Case{ids::openCapture, added_texts::kOpenFailed},
                          Case{ids::showCaptureInFolder, added_texts::kShowInFolderFailed}}) {
        Click(0);
        Command(c.command);
        const std::wstring expected = Name(0) + L": " + AddedText(c.failure) + L" (";
        EXPECT_EQ(Notice().substr(0, expected.size()), expected);
        EXPECT_GT(Notice().size(), expected.size() + 2) << "the system's reason follows";
        EXPECT_EQ(Items().size(), 3u) << "the capture is still there, and still listed";
    }
}

}  // namespace
}  // namespace pixgrab::window_testing
