// The tray in the real program, worked through Wine's own notification area: with no desktop tray,
// Wine shows the icons in a small X window "Wine System Tray", one square slot per icon, and
// xdotool's pointer and keys there reach the program as the shell's real notifications.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "e2e/desktop_input.h"
#include "e2e/language_file_edits.h"
#include "e2e/program_fixture.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "support/unix_bridge.h"
#include "support/window_probes.h"
#include "tray/tray_record.h"
#include "win32/text.h"

namespace pixgrab::e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The shell's answer to a modify of the program's icon: yes exactly when the icon is there.
bool IconExists(HWND main) {
    NOTIFYICONDATAA probe{};
    probe.cbSize = NOTIFYICONDATAA_V1_SIZE;
    probe.hWnd = main;
    probe.uID = 1;
    return ::Shell_NotifyIconA(NIM_MODIFY, &probe) != FALSE;
}

// Works the pointer over the program's icon: moves it to the middle of the first slot, then runs
// the xdotool actions given ("click 1", "mousedown 3", ...). Each test's program has the only
// icon there: Wine drops the icons of a program that has ended.
int OnTrayIcon(const std::wstring& actions = L"") {
    return RunUnixCommand(L"w=$(xdotool search --onlyvisible --name '^Wine System Tray$' | head -n1); "
                          L"test ${#w} -gt 0 && eval $(xdotool getwindowgeometry --shell $w) && "
                          L"xdotool mousemove --window $w $((HEIGHT/2)) $((HEIGHT/2)) " +
                          actions);
}

// Keys into the tray menu once it is open under the pointer.
int TypeKeys(const std::wstring& keys) { return TypeKeysUnderPointer(keys); }

bool IsFrame(HWND window) {
    wchar_t name[32] = {};
    ::GetClassNameW(window, name, 32);
    return _wcsicmp(name, L"Button") == 0 && (::GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

constexpr milliseconds kQuiet{1500};  // long enough for a notification to have been acted on

class TrayEndToEnd : public ProgramTest {
protected:
    bool Shown() const { return ::IsWindowVisible(main_) && !::IsIconic(main_); }
    bool InTray() const { return !::IsWindowVisible(main_) && IconExists(main_); }
    bool Restored() const { return Shown() && !IconExists(main_); }
    HWND TrayMenu() const { return program_->FindWindowOfClass(L"#32768"); }

    // The user's minimise, as the title bar's button asks for it.
    void MinimiseToTray() {
        ::PostMessageW(main_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(WaitUntil([&] { return InTray(); }, seconds(10))) << "the window did not go to the tray";
    }

    void OpenTrayMenu() {
        ASSERT_EQ(OnTrayIcon(L"click 3"), 0) << "no tray icon to click";
        ASSERT_TRUE(WaitUntil([&] { return TrayMenu() != nullptr; }, seconds(10))) << "no tray menu";
    }

    // Chooses from the open tray menu with keys and waits for it to close.
    void ChooseWithKeys(const std::wstring& keys) {
        ASSERT_EQ(TypeKeys(keys), 0);
        ASSERT_TRUE(WaitUntil([&] { return TrayMenu() == nullptr; }, seconds(10))) << "the menu stayed open";
    }
};

TEST_F(TrayEndToEnd, MinimisingHidesTheWindowBehindTheIconAndALeftClickBringsItBack) {
    MinimiseToTray();
    EXPECT_FALSE(::IsWindowVisible(main_));

    // Pointer movement and a press alone change nothing; the release restores.
    ASSERT_EQ(OnTrayIcon(L"sleep 0.3 mousemove_relative 1 1 sleep 0.3 mousedown 1"), 0);
    EXPECT_TRUE(HoldsFor([&] { return InTray(); }, kQuiet)) << "moving over the icon or pressing on it acted";
    EXPECT_EQ(TrayMenu(), nullptr);
    ASSERT_EQ(RunUnixCommand(L"xdotool mouseup 1"), 0);
    EXPECT_TRUE(WaitUntil([&] { return Restored(); }, seconds(10))) << "the release did not restore the window";

    // A double click restores as well: its first release already did, the rest changes nothing.
    MinimiseToTray();
    ASSERT_EQ(OnTrayIcon(L"click --repeat 2 --delay 80 1"), 0);
    EXPECT_TRUE(WaitUntil([&] { return Restored(); }, seconds(10))) << "the double click did not restore";
    EXPECT_TRUE(HoldsFor([&] { return Restored(); }, kQuiet));
}

TEST_F(TrayEndToEnd, RightClickOpensTheTrayMenuWhichCanBeDismissedOrRestore) {
    MinimiseToTray();

    // The right press alone opens nothing; the release opens the menu under the pointer.
    ASSERT_EQ(OnTrayIcon(L"mousedown 3"), 0);
    EXPECT_TRUE(HoldsFor([&] { return TrayMenu() == nullptr && InTray(); }, kQuiet));
    ASSERT_EQ(RunUnixCommand(L"xdotool mouseup 3"), 0);
    ASSERT_TRUE(WaitUntil([&] { return TrayMenu() != nullptr; }, seconds(10))) << "no tray menu";
    EXPECT_TRUE(::IsWindowVisible(TrayMenu()));

    // Escape dismisses it: the window stays in the tray.
    ChooseWithKeys(L"Escape");
    EXPECT_TRUE(HoldsFor([&] { return InTray(); }, kQuiet));

    // Restore, the first entry, does what a left click does.
    OpenTrayMenu();
    ChooseWithKeys(L"Down Return");
    EXPECT_TRUE(WaitUntil([&] { return Restored(); }, seconds(10))) << "Restore did not bring the window back";
}

TEST_F(TrayEndToEnd, ExitFromTheTrayMenuEndsTheProgramAndLeavesNoIcon) {
    MinimiseToTray();
    OpenTrayMenu();
    ASSERT_EQ(TypeKeys(L"Up Return"), 0);  // the last entry
    ASSERT_TRUE(program_->WaitForExit(seconds(15))) << "the program is still running";
    EXPECT_EQ(program_->ExitCode(), 0u);
    // What the user sees. Wine also drops the icons of a program that has ended, so the unload's
    // own delete is shown by the tray's in-process tests.
    EXPECT_FALSE(IconExists(main_));
}

// Started by the test itself, with a language file of its choice.
class TrayInEnglishEndToEnd : public TrayEndToEnd {
protected:
    void SetUp() override {}
};

TEST_F(TrayInEnglishEndToEnd, StopAndStartFromTheTrayMenuKeepTheWindowInTheTray) {
    // The English captions give the entries access keys the Spanish design-time ones lack ("S&top";
    // the design's "&Salir" would take the S): the keys work only if the captions came from the file.
    StartProgram({.languageFile = ShippedLanguageFile(L"lang\\english.lng")});
    MinimiseToTray();

    OpenTrayMenu();
    ChooseWithKeys(L"t");
    PutPictureOnClipboard(SeededPicture(64, 48, 11));
    EXPECT_TRUE(HoldsFor([&] { return ClipboardHoldsAnything(); }, milliseconds(7000)))
        << "a picture was taken after Stop";
    EXPECT_TRUE(Captures().empty());
    EXPECT_TRUE(InTray());

    OpenTrayMenu();
    ChooseWithKeys(L"s");
    EXPECT_FALSE(program_->HasExited()) << "the S went to Exit: the menu kept its design-time captions";
    PutPictureOnClipboard(SeededPicture(64, 48, 12));
    EXPECT_TRUE(WaitForCaptures(1)) << "no capture after Start";
    EXPECT_TRUE(WaitUntil([] { return !ClipboardHoldsAnything(); }, seconds(5)));
    EXPECT_TRUE(InTray());
}

// The window's own pointer messages are never taken for the icon's: at x = 517 a mouse-move
// callback would read as a right button release and open the menu.
TEST_F(TrayEndToEnd, ThePointerOverTheWindowItselfNeverOpensTheTrayMenu) {
    const RECT client = ClientRectOnScreen(main_);
    const int height = client.bottom - client.top;
    ASSERT_GT(client.right - client.left, 520);
    std::wstring moves = L"xdotool";
    int onWindow = 0;
    for (int x : {512, 513, 514, 515, 516, 517, 518}) {
        for (int y : {3, height / 2, height - 3}) {
            // Only points where the window itself (or a frame, which lets the pointer through) is hit.
            const POINT point{x, y};
            HWND hit = ::ChildWindowFromPointEx(main_, point, CWP_SKIPINVISIBLE);
            if (hit != main_ && !IsFrame(hit)) continue;
            ++onWindow;
            moves += L" mousemove " + std::to_wstring(client.left + x) + L" " + std::to_wstring(client.top + y) +
                     L" sleep 0.2";
        }
    }
    ASSERT_GE(onWindow, 3) << "no point of the window's own client area at these x";
    ASSERT_EQ(RunUnixCommand(moves), 0);
    EXPECT_TRUE(HoldsFor([&] { return TrayMenu() == nullptr && Shown(); }, kQuiet));
    EXPECT_FALSE(IconExists(main_));
}

// ---- Capture failures seen from the tray ----------------------------------------------------------

// The balloons of Wine's notification area on the screen: tooltip windows in balloon style, of
// another process than the program (Explorer, which draws the tray).
std::vector<HWND> BalloonsOnScreen(DWORD program) {
    struct Search {
        DWORD program;
        std::vector<HWND> found;
    } search{program, {}};
    ::EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(parameter);
            wchar_t name[32] = {};
            ::GetClassNameW(window, name, 32);
            DWORD process = 0;
            ::GetWindowThreadProcessId(window, &process);
            if (_wcsicmp(name, TOOLTIPS_CLASSW) == 0 && ::IsWindowVisible(window) && process != s.program &&
                (::GetWindowLongW(window, GWL_STYLE) & TTS_BALLOON)) {
                s.found.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class TrayBalloonEndToEnd : public TrayEndToEnd {
protected:
    void SetUp() override {
        WriteFileBytes(blocker_, "a file where a folder should be");
        StartProgram({}, folder_);
    }
    std::vector<HWND> Balloons() const { return BalloonsOnScreen(program_->processId()); }
    // Every balloon seen over the time given, each window once.
    std::vector<HWND> BalloonsSeenDuring(milliseconds time) const {
        std::vector<HWND> seen;
        WaitUntil([&] {
            for (HWND balloon : Balloons())
                if (std::find(seen.begin(), seen.end(), balloon) == seen.end()) seen.push_back(balloon);
            return false;
        }, time);
        return seen;
    }
    void Unblock() { RemoveTreeFromTheDesktop(blocker_); }
    void Block() {
        RemoveTreeFromTheDesktop(blocker_);
        WriteFileBytes(blocker_, "a file where a folder should be");
    }
    // Block() takes the folder away with its captures: each time the way is clear again, the one
    // capture kept meanwhile is saved into a new folder.
    bool Saved() const { return FilesIn(folder_).size() == 1; }

    TempFolder base_{L"vpg-balloon"};
    const std::wstring blocker_ = base_ / L"ocupado";
    const std::wstring folder_ = blocker_ + L"\\capturas";
};

TEST_F(TrayBalloonEndToEnd, AFailureWhileInTheTrayIsOneBalloonUntilACaptureIsSavedAndNoneWhileShown) {
    // Shown: the band tells of the failure, no balloon does. (Wine shows a balloon 2 s after it is
    // asked for.)
    PutPictureOnClipboard(SeededPicture(50, 40, 21));
    EXPECT_TRUE(HoldsFor([&] { return Balloons().empty(); }, milliseconds(6000))) << "a balloon while shown";
    Unblock();
    ASSERT_TRUE(WaitUntil([&] { return Saved(); }, kCaptureWait)) << "not saved once the way was clear";

    // In the tray: the failure is one balloon, whatever the ticks that try again meanwhile.
    MinimiseToTray();
    Block();
    PutPictureOnClipboard(SeededPicture(50, 40, 22));
    ASSERT_TRUE(WaitUntil([&] { return !Balloons().empty(); }, seconds(15))) << "no balloon";
    const std::vector<HWND> first = BalloonsSeenDuring(milliseconds(7000));
    ASSERT_EQ(first.size(), 1u) << "the same failure told more than once";
    const std::wstring text = WindowText(first[0]);
    EXPECT_EQ(text.rfind(L"The capture could not be saved in " + folder_, 0), 0u) << NarrowUtf8(text);

    // The capture that clears the band takes the balloon away...
    Unblock();
    ASSERT_TRUE(WaitUntil([&] { return Saved(); }, kCaptureWait)) << "not saved once the way was clear";
    EXPECT_TRUE(WaitUntil([&] { return Balloons().empty(); }, seconds(10))) << "the balloon stayed";
    EXPECT_TRUE(InTray());

    // ...so the same failure coming back is told again.
    Block();
    PutPictureOnClipboard(SeededPicture(50, 40, 23));
    ASSERT_TRUE(WaitUntil([&] { return !Balloons().empty(); }, seconds(15))) << "no balloon for the new failure";
    EXPECT_NE(Balloons().front(), first[0]);

    // A click on the balloon, as the shell reports it, brings the window back; Wine's own balloons
    // report no clicks.
    ::PostMessageW(main_, kTrayCallbackMessage, kTrayIconId, NIN_BALLOONUSERCLICK);
    EXPECT_TRUE(WaitUntil([&] { return Restored(); }, seconds(10))) << "the click on the balloon did not restore";
    Unblock();
    EXPECT_TRUE(WaitUntil([&] { return Saved(); }, kCaptureWait));
}

TEST_F(TrayEndToEnd, ClosingTheShownWindowEndsTheProgramNormally) {
    ::PostMessageW(main_, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program_->WaitForExit(seconds(15)));
    EXPECT_EQ(program_->ExitCode(), 0u);
}

}  // namespace
}  // namespace pixgrab::e2e
