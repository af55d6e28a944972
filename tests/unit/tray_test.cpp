/*
 * Tests the tray pieces from the callback code upwards. First the decoder that turns the
 * callback's lParam into an action. Then the first-version icon record and the wider balloon
 * record, as captured by recording notify functions. Then a TrayController driving a real window
 * and the real shell through minimise, restore, taskbar restart, balloons and the right-click
 * menu. The recording functions write to globals that each fixture clears in SetUp, and the
 * controller fixture deletes the icon in TearDown so no icon carries over into the next test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "win32/handles.h"
#include "tray/tray_balloon.h"
#include "tray/tray_controller.h"
#include "tray/tray_notification.h"
#include "tray/tray_record.h"

namespace pixgrab {
namespace {

// ---- Decoding ----------------------------------------------------------------------------------

struct DecodeCase {
    LPARAM lParam;
    TrayAction expected;
};

// 0x200 to 0x206 are the mouse messages from WM_MOUSEMOVE to WM_RBUTTONDBLCLK. Of these, only left
// release, left double-click and right release act, plus a click on the balloon. -1 has low word
// 0xFFFF, which matches no code.
TEST(TrayNotification, OnlyLeftReleaseDoubleClickAndRightReleaseAct) {
    const DecodeCase cases[] = {
        {0x200, TrayAction::None},      // pointer moved over the icon
        {0x201, TrayAction::None},      // left pressed
        {0x202, TrayAction::Restore},   // left released
        {0x203, TrayAction::Restore},   // left double-click
        {0x204, TrayAction::None},      // right pressed
        {0x205, TrayAction::OpenMenu},  // right released
        {0x206, TrayAction::None},      // right double-click
        {0, TrayAction::None},
        {0x207, TrayAction::None},
        {0x400, TrayAction::None},      // NIN_SELECT of later record versions
        {0x402, TrayAction::None},      // NIN_BALLOONSHOW
        {0x403, TrayAction::None},      // NIN_BALLOONHIDE
        {0x404, TrayAction::None},      // NIN_BALLOONTIMEOUT
        {0x405, TrayAction::Restore},   // NIN_BALLOONUSERCLICK: the balloon was clicked
        // The high word is not part of the code.
        {0x12340202, TrayAction::Restore},
        {static_cast<LPARAM>(0xFFFF0205u), TrayAction::OpenMenu},
        {0x00010200, TrayAction::None},
        {static_cast<LPARAM>(0x7FFF00000203LL), TrayAction::Restore},
        {-1, TrayAction::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeTrayNotification(c.lParam), c.expected) << "lParam 0x" << std::hex << c.lParam;
    }
}

// ---- The record --------------------------------------------------------------------------------

// What the shell function was given, captured as bytes of the first-version layout.
struct SentRecord {
    DWORD message;
    std::vector<unsigned char> bytes;
    // Reads the copied bytes back as the structure; the copy was taken at call time, so later
    // changes to the record cannot alter what was sent.
    const NOTIFYICONDATAA& record() const { return *reinterpret_cast<const NOTIFYICONDATAA*>(bytes.data()); }
};

std::vector<SentRecord> g_sent;
BOOL g_notifyResult = TRUE;
std::vector<BOOL> g_notifyResults;  // when not empty, consumed one per call before g_notifyResult

// Copies the whole NOTIFYICONDATAA, not just cbSize bytes, so tests can also see the bytes past
// the first-version layout. Queued answers are used first, then the fixed g_notifyResult.
BOOL WINAPI RecordingNotify(DWORD message, PNOTIFYICONDATAA record) {
    const auto* first = reinterpret_cast<const unsigned char*>(record);
    g_sent.push_back({message, std::vector<unsigned char>(first, first + sizeof(NOTIFYICONDATAA))});
    if (!g_notifyResults.empty()) {
        const BOOL result = g_notifyResults.front();
        g_notifyResults.erase(g_notifyResults.begin());
        return result;
    }
    return g_notifyResult;
}

class TrayRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_sent.clear();
        g_notifyResults.clear();
        g_notifyResult = TRUE;
    }
    // These handle values are only stored and compared by the recording functions and are never
    // passed to the system.
    const HWND window_ = reinterpret_cast<HWND>(0x12345678);
    const HICON icon_ = reinterpret_cast<HICON>(0x0BADF00D);
};

// The tip as its 64-byte field holds it: the name, one NUL, then spaces to the end. A byte-wise
// compare therefore catches any change in the padding too.
std::string ExpectedTip() {
    std::string tip = std::string("Vexa Pixgrab") + '\0';
    tip.append(64 - tip.size(), ' ');
    return tip;
}

TEST_F(TrayRecordTest, FillWritesTheFirstVersionFieldsWithAPrivateCallback) {
    TrayRecord record(RecordingNotify);
    record.FillForMinimise(window_, icon_);
    const NOTIFYICONDATAA& data = record.data();

    EXPECT_EQ(data.cbSize, NOTIFYICONDATAA_V1_SIZE);
    // The first-version size ends exactly where the 64-character tip ends, so cbSize tells the
    // shell to read nothing past it.
    EXPECT_EQ(data.cbSize, offsetof(NOTIFYICONDATAA, szTip) + 64);
    EXPECT_EQ(data.hWnd, window_);
    EXPECT_EQ(data.uID, 1u);
    EXPECT_EQ(data.uFlags, 7u);
    EXPECT_EQ(data.uCallbackMessage, kTrayCallbackMessage);
    // The callback message must not clash with a real mouse message and must lie in the WM_APP
    // range, 0x8000 to 0xBFFF.
    EXPECT_NE(data.uCallbackMessage, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_GE(data.uCallbackMessage, static_cast<UINT>(WM_APP));
    EXPECT_LE(data.uCallbackMessage, 0xBFFFu);
    EXPECT_EQ(data.hIcon, icon_);
    EXPECT_EQ(std::string(data.szTip, 64), ExpectedTip());

    // Nothing after the first-version layout is ever written.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&data);
    for (size_t i = NOTIFYICONDATAA_V1_SIZE; i < sizeof data; ++i) {
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    }
}

TEST_F(TrayRecordTest, TipFieldIsTheNamePaddedAfterOneNul) {
    const auto field = TrayTipField();
    EXPECT_EQ(std::string(field.data(), field.size()), ExpectedTip());
}

// A record that was never filled is sent as it stands, all zero with cbSize 0. Exactly one
// NIM_DELETE goes out, and nothing is filled in first.
TEST_F(TrayRecordTest, RemoveBeforeAnyFillSendsTheAllZeroRecord) {
    TrayRecord record(RecordingNotify);
    record.Remove();

    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(g_sent[0].record().cbSize, 0u);
    for (unsigned char byte : g_sent[0].bytes) ASSERT_EQ(byte, 0);
}

TEST_F(TrayRecordTest, AddAndRemoveSendTheCurrentContentsAndAddReportsTheShellsAnswer) {
    TrayRecord record(RecordingNotify);
    record.FillForMinimise(window_, icon_);
    EXPECT_TRUE(record.Add());
    g_notifyResult = FALSE;
    EXPECT_FALSE(record.Add());
    record.Remove();

    ASSERT_EQ(g_sent.size(), 3u);
    EXPECT_EQ(g_sent[0].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(g_sent[2].message, static_cast<DWORD>(NIM_DELETE));
    // The record was filled once and never changed afterwards, so every sent copy, the refused add
    // and the delete included, must equal it byte for byte.
    for (const auto& sent : g_sent) {
        EXPECT_EQ(std::memcmp(sent.bytes.data(), &record.data(), sizeof(NOTIFYICONDATAA)), 0);
    }
}

// A second fill with another window and a null icon must replace both and keep the id and tip,
// with no field left over from the first fill.
TEST_F(TrayRecordTest, EachFillWritesEveryFieldAgain) {
    TrayRecord record(RecordingNotify);
    record.FillForMinimise(window_, icon_);
    const HWND otherWindow = reinterpret_cast<HWND>(0x4242);
    record.FillForMinimise(otherWindow, nullptr);

    EXPECT_EQ(record.data().hWnd, otherWindow);
    EXPECT_EQ(record.data().hIcon, nullptr);
    EXPECT_EQ(record.data().uID, 1u);
    EXPECT_EQ(std::string(record.data().szTip, 64), ExpectedTip());
}

// ---- The balloon ---------------------------------------------------------------------------------

// What the balloon's shell function was given.
std::vector<std::pair<DWORD, NOTIFYICONDATAW>> g_balloons;
BOOL g_balloonResult = TRUE;

// Copies the wide record at call time, as RecordingNotify does for the narrow one.
BOOL WINAPI RecordingBalloonNotify(DWORD message, PNOTIFYICONDATAW record) {
    g_balloons.emplace_back(message, *record);
    return g_balloonResult;
}

// Builds on TrayRecordTest so g_sent is cleared as well, which lets the balloon tests check that
// the narrow function stayed unused.
class TrayBalloonTest : public TrayRecordTest {
protected:
    void SetUp() override {
        TrayRecordTest::SetUp();
        g_balloons.clear();
        g_balloonResult = TRUE;
    }
};

TEST_F(TrayBalloonTest, ShowModifiesTheSameIconWithTheWiderRecordAndOnlyTheBalloon) {
    TrayBalloon balloon(RecordingBalloonNotify);
    EXPECT_TRUE(balloon.Show(window_, L"Vexa Pixgrab", L"C:\\capturas: Access denied"));
    g_balloonResult = FALSE;
    EXPECT_FALSE(balloon.Show(window_, L"Vexa Pixgrab", L"again")) << "the shell's answer is passed on";

    ASSERT_EQ(g_balloons.size(), 2u);
    const auto& [message, record] = g_balloons[0];
    EXPECT_EQ(message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(record.cbSize, sizeof(NOTIFYICONDATAW));
    EXPECT_GE(record.cbSize, static_cast<DWORD>(NOTIFYICONDATAW_V2_SIZE)) << "only the wider records have a balloon";
    EXPECT_EQ(record.hWnd, window_);
    EXPECT_EQ(record.uID, kTrayIconId);
    EXPECT_EQ(record.uFlags, static_cast<UINT>(NIF_INFO)) << "the icon, its tip and its message stay as they are";
    // Only the icon bits of dwInfoFlags are compared, so other flags may be set next to the error
    // icon.
    EXPECT_EQ(record.dwInfoFlags & NIIF_ICON_MASK, static_cast<DWORD>(NIIF_ERROR));
    EXPECT_STREQ(record.szInfoTitle, L"Vexa Pixgrab");
    EXPECT_STREQ(record.szInfo, L"C:\\capturas: Access denied");
    EXPECT_TRUE(g_sent.empty()) << "the icon's own first-version record is not used for the balloon";
}

TEST_F(TrayBalloonTest, LongTextsAreCutToTheRecordAndHideSendsAnEmptyText) {
    TrayBalloon balloon(RecordingBalloonNotify);
    balloon.Show(window_, std::wstring(100, L'T'), std::wstring(300, L'x'));
    balloon.Hide(window_);

    ASSERT_EQ(g_balloons.size(), 2u);
    // The title field holds 64 wide characters and the text field 256; after the terminator, 100
    // Ts become 63 and 300 xs become 255.
    EXPECT_EQ(std::wstring(g_balloons[0].second.szInfoTitle), std::wstring(63, L'T'));
    EXPECT_EQ(std::wstring(g_balloons[0].second.szInfo), std::wstring(255, L'x'));
    EXPECT_EQ(g_balloons[1].first, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(g_balloons[1].second.uFlags, static_cast<UINT>(NIF_INFO));
    EXPECT_STREQ(g_balloons[1].second.szInfo, L"");
}

// ---- The controller with the real shell ----------------------------------------------------------

// A top-level window standing in for the main window: it records what reaches it and otherwise
// behaves as any window does.
class TrayWindow {
public:
    TrayWindow() {
        // The class is registered once per process, on the first construction, and every later
        // TrayWindow reuses the atom.
        static const ATOM windowClass = [] {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.lpfnWndProc = Proc;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.lpszClassName = L"PixgrabTrayTestWindow";
            return ::RegisterClassExW(&wc);
        }();
        window_.reset(::CreateWindowExW(0, MAKEINTATOM(windowClass), L"tray test", WS_OVERLAPPEDWINDOW, 10,
                                        10, 300, 200, nullptr, nullptr, ::GetModuleHandleW(nullptr), this));
    }
    HWND get() const { return window_.get(); }

    std::vector<UINT> commands;
    std::vector<HMENU> initialisedPopups;
    int nullMessages = 0;

    // Runs what is queued for the window, as the main window's message loop would.
    void Pump() {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Counts WM_NULL messages addressed to this window; the menu test expects at least one
            // after the tray menu closes.
            if (msg.hwnd == get() && msg.message == WM_NULL) ++nullMessages;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }

private:
    // Stores the object pointer in GWLP_USERDATA at WM_NCCREATE, taking it from the creation
    // parameter. Messages that arrive before that find a null pointer and are not recorded. Every
    // message, recorded or not, is passed to DefWindowProcW, so the window behaves as any other.
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* self = static_cast<TrayWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        auto* self = reinterpret_cast<TrayWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self) {
            if (message == WM_COMMAND) self->commands.push_back(LOWORD(wParam));
            if (message == WM_INITMENUPOPUP) self->initialisedPopups.push_back(reinterpret_cast<HMENU>(wParam));
        }
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }

    UniqueWindow window_;
};

// Asks the shell whether the icon of (window, 1) exists: a modify succeeds exactly when it does.
bool IconExists(HWND window) {
    // A first-version record with only window and id set. With uFlags 0, the modify changes
    // nothing, so the probe leaves the icon as it was.
    NOTIFYICONDATAA probe{};
    probe.cbSize = NOTIFYICONDATAA_V1_SIZE;
    probe.hWnd = window;
    probe.uID = kTrayIconId;
    return ::Shell_NotifyIconA(NIM_MODIFY, &probe) != FALSE;
}

// The result is ignored because TearDown calls this whether or not an icon was ever added.
void DeleteIcon(HWND window) {
    NOTIFYICONDATAA probe{};
    probe.cbSize = NOTIFYICONDATAA_V1_SIZE;
    probe.hWnd = window;
    probe.uID = kTrayIconId;
    ::Shell_NotifyIconA(NIM_DELETE, &probe);
}

// On screen and not minimised; a window that is visible but iconic is only on the taskbar.
bool Shown(HWND window) { return ::IsWindowVisible(window) && !::IsIconic(window); }

class TrayControllerTest : public ::testing::Test {
protected:
    // The window is a member, so it already exists here. The recording globals are reset because
    // some controller tests pass RecordingNotify.
    void SetUp() override {
        ASSERT_TRUE(window_.get());
        g_sent.clear();
        g_notifyResults.clear();
        g_notifyResult = TRUE;
    }
    // Removes any icon a test left behind before the window member is destroyed.
    void TearDown() override { DeleteIcon(window_.get()); }

    // The window minimised the way the user does it, then the resize handler.
    void MinimiseToTray(TrayController& tray) {
        ::ShowWindow(window_.get(), SW_MINIMIZE);
        // If this ASSERT fails it returns only from the helper: OnSize is not called, and the
        // calling test goes on with the window merely iconic.
        ASSERT_TRUE(::IsIconic(window_.get()));
        tray.OnSize(SIZE_MINIMIZED);
    }

    TrayWindow window_;
    // A shared system icon loaded without a module, so there is nothing to destroy.
    const HICON icon_ = ::LoadIconW(nullptr, IDI_APPLICATION);
};

TEST_F(TrayControllerTest, MinimisingHidesTheWindowBehindTheIcon) {
    ::ShowWindow(window_.get(), SW_SHOWNORMAL);
    TrayController tray(window_.get(), icon_, nullptr);
    MinimiseToTray(tray);

    EXPECT_TRUE(IconExists(window_.get()));
    EXPECT_FALSE(::IsWindowVisible(window_.get()));
    EXPECT_TRUE(::IsIconic(window_.get()));
    EXPECT_TRUE(tray.inTray());
    EXPECT_EQ(tray.record().data().hWnd, window_.get());
    EXPECT_EQ(tray.record().data().hIcon, icon_);

    // Another minimise while in the tray finds the icon there already; the tray is kept.
    tray.OnSize(SIZE_MINIMIZED);
    EXPECT_TRUE(IconExists(window_.get()));
    EXPECT_FALSE(::IsWindowVisible(window_.get()));
    EXPECT_TRUE(tray.inTray());
}

TEST_F(TrayControllerTest, ResizesThatAreNotMinimisingLeaveTheTrayAlone) {
    ::ShowWindow(window_.get(), SW_SHOWNORMAL);
    TrayController tray(window_.get(), icon_, nullptr);
    // SIZE_MAXSHOW and SIZE_MAXHIDE report other windows being restored or maximised; like the
    // window's own restore and maximise, they must add no icon and hide nothing.
    for (WPARAM sizeType : {SIZE_RESTORED, SIZE_MAXIMIZED, SIZE_MAXSHOW, SIZE_MAXHIDE}) {
        tray.OnSize(sizeType);
        EXPECT_FALSE(IconExists(window_.get())) << "size type " << sizeType;
        EXPECT_TRUE(Shown(window_.get())) << "size type " << sizeType;
        EXPECT_FALSE(tray.inTray());
    }
}

TEST_F(TrayControllerTest, LeftReleaseAndDoubleClickRestoreAndRemoveTheIcon) {
    // Each code gets a new controller on the same window; the previous round's restore removed the
    // icon, so each round starts with none.
    for (LPARAM code : {WM_LBUTTONUP, WM_LBUTTONDBLCLK}) {
        TrayController tray(window_.get(), icon_, nullptr);
        MinimiseToTray(tray);
        ASSERT_TRUE(IconExists(window_.get()));

        tray.OnTrayMessage(code);
        EXPECT_TRUE(Shown(window_.get())) << "code " << code;
        EXPECT_FALSE(IconExists(window_.get())) << "code " << code;
        EXPECT_FALSE(tray.inTray());

        // The double-click that follows a release restores again, with no visible change.
        tray.OnTrayMessage(WM_LBUTTONDBLCLK);
        EXPECT_TRUE(Shown(window_.get()));
        EXPECT_FALSE(IconExists(window_.get()));
    }
}

TEST_F(TrayControllerTest, MovesPressesAndRightDoubleClickChangeNothing) {
    TrayController tray(window_.get(), icon_, nullptr);
    MinimiseToTray(tray);
    for (LPARAM code : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK}) {
        tray.OnTrayMessage(code);
        // Runs anything the handler may have posted, so an effect put off to a later message would
        // show up before the checks.
        window_.Pump();
        EXPECT_FALSE(::IsWindowVisible(window_.get())) << "code " << code;
        EXPECT_TRUE(IconExists(window_.get())) << "code " << code;
        EXPECT_TRUE(tray.inTray());
    }
}

// The real shell, noting whether the window was already shown when the icon was deleted.
HWND g_observed;
bool g_shownAtDelete;
BOOL WINAPI ObservingNotify(DWORD message, PNOTIFYICONDATAA record) {
    // Reads the window's state just before the delete reaches the real shell, which tells the test
    // in what order the controller acted.
    if (message == NIM_DELETE) g_shownAtDelete = Shown(g_observed);
    return ::Shell_NotifyIconA(message, record);
}

// If the icon went first, g_shownAtDelete would stay false and there would be a moment with
// neither the window nor the icon on screen.
TEST_F(TrayControllerTest, RestoreShowsTheWindowBeforeRemovingTheIcon) {
    g_observed = window_.get();
    g_shownAtDelete = false;
    TrayController tray(window_.get(), icon_, nullptr, ObservingNotify);
    MinimiseToTray(tray);
    tray.Restore();

    EXPECT_TRUE(g_shownAtDelete);
    EXPECT_TRUE(Shown(window_.get()));
    EXPECT_FALSE(IconExists(window_.get()));
}

TEST_F(TrayControllerTest, MinimisingAgainAfterARestoreAddsTheSameIconAgain) {
    TrayController tray(window_.get(), icon_, nullptr);
    MinimiseToTray(tray);
    tray.OnTrayMessage(WM_LBUTTONUP);
    ASSERT_FALSE(IconExists(window_.get()));

    MinimiseToTray(tray);
    EXPECT_TRUE(IconExists(window_.get()));
    EXPECT_FALSE(::IsWindowVisible(window_.get()));
    EXPECT_EQ(tray.record().data().hWnd, window_.get());
    EXPECT_EQ(tray.record().data().uID, 1u);
}

TEST_F(TrayControllerTest, UnloadRemovesTheIconInEitherState) {
    {
        TrayController tray(window_.get(), icon_, nullptr);
        MinimiseToTray(tray);
        ASSERT_TRUE(IconExists(window_.get()));
        tray.OnUnload();
        EXPECT_FALSE(IconExists(window_.get()));
    }
    {
        // Never minimised: the delete goes out with the all-zero record and is refused quietly.
        TrayController tray(window_.get(), icon_, nullptr, RecordingNotify);
        tray.OnUnload();
        ASSERT_EQ(g_sent.size(), 1u);
        EXPECT_EQ(g_sent[0].message, static_cast<DWORD>(NIM_DELETE));
        EXPECT_EQ(g_sent[0].record().cbSize, 0u);
        // The real shell, handed the same all-zero record, refuses it, so a delete before any
        // minimise changes nothing in the shell.
        EXPECT_EQ(::Shell_NotifyIconA(NIM_DELETE, const_cast<NOTIFYICONDATAA*>(&g_sent[0].record())), FALSE);
    }
}

// With the add refused, the window must not be hidden: it stays visible and iconic, so it can
// still be reached from the taskbar. Because inTray stays false, the taskbar restart handler sends
// nothing.
TEST_F(TrayControllerTest, AWindowTheShellRefusesStaysMinimisedOnTheTaskbar) {
    g_notifyResult = FALSE;
    TrayController tray(window_.get(), icon_, nullptr, RecordingNotify);
    MinimiseToTray(tray);

    ASSERT_EQ(g_sent.size(), 1u);
    EXPECT_EQ(g_sent[0].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_TRUE(::IsWindowVisible(window_.get()));
    EXPECT_TRUE(::IsIconic(window_.get()));
    EXPECT_FALSE(tray.inTray());

    tray.OnTaskbarCreated();
    EXPECT_EQ(g_sent.size(), 1u) << "a window on the taskbar gets no icon when Explorer restarts";
}

TEST_F(TrayControllerTest, ARestartedTaskbarGetsTheIconBack) {
    const UINT taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
    // Registered messages are numbered from 0xC000 up, so this one cannot clash with a fixed
    // message number.
    ASSERT_GE(taskbarCreated, 0xC000u);

    TrayController tray(window_.get(), icon_, nullptr);
    MinimiseToTray(tray);
    DeleteIcon(window_.get());  // what an Explorer restart does to it
    ASSERT_FALSE(IconExists(window_.get()));

    // The broadcast, as the main window hands it on.
    EXPECT_TRUE(tray.HandleMessage(taskbarCreated, 0));
    EXPECT_TRUE(IconExists(window_.get()));
    EXPECT_FALSE(::IsWindowVisible(window_.get()));

    // Once restored, a restart adds nothing.
    tray.Restore();
    tray.OnTaskbarCreated();
    EXPECT_FALSE(IconExists(window_.get()));
}

TEST_F(TrayControllerTest, ATaskbarThatRefusesTheIconAgainGetsTheWindowBack) {
    // The add on minimise succeeds and the add on the taskbar restart fails. The controller must
    // then show the window again, still minimised, and leave the tray.
    g_notifyResults = {TRUE, FALSE};
    TrayController tray(window_.get(), icon_, nullptr, RecordingNotify);
    MinimiseToTray(tray);
    ASSERT_FALSE(::IsWindowVisible(window_.get()));

    tray.OnTaskbarCreated();
    EXPECT_TRUE(::IsWindowVisible(window_.get()));
    EXPECT_TRUE(::IsIconic(window_.get()));
    EXPECT_FALSE(tray.inTray());
}

// The balloon goes up only while the window is in the tray; a click on it restores the window.
TEST_F(TrayControllerTest, ANoticeIsABalloonOnlyWhileInTheTrayAndAClickOnItRestores) {
    // The balloon globals are reset here because this fixture's SetUp clears only the narrow ones.
    g_balloons.clear();
    g_balloonResult = TRUE;
    ::ShowWindow(window_.get(), SW_SHOWNORMAL);
    TrayController tray(window_.get(), icon_, nullptr, ::Shell_NotifyIconA, RecordingBalloonNotify);

    EXPECT_FALSE(tray.ShowNotice(L"shown while the window is up"));
    tray.ClearNotice();
    EXPECT_TRUE(g_balloons.empty()) << "no balloon and nothing to take away while the window is shown";

    MinimiseToTray(tray);
    EXPECT_TRUE(tray.ShowNotice(L"the capture folder cannot be written"));
    ASSERT_EQ(g_balloons.size(), 1u);
    EXPECT_STREQ(g_balloons[0].second.szInfo, L"the capture folder cannot be written");
    tray.ClearNotice();
    ASSERT_EQ(g_balloons.size(), 2u);
    EXPECT_STREQ(g_balloons[1].second.szInfo, L"") << "cleared with an empty balloon";
    tray.ClearNotice();
    EXPECT_EQ(g_balloons.size(), 2u) << "nothing more to take away";

    EXPECT_TRUE(tray.ShowNotice(L"another failure"));
    tray.OnTrayMessage(NIN_BALLOONUSERCLICK);
    EXPECT_TRUE(Shown(window_.get()));
    EXPECT_FALSE(IconExists(window_.get())) << "the balloon goes with its icon";
    tray.ClearNotice();
    EXPECT_EQ(g_balloons.size(), 3u) << "a balloon gone with its icon is not taken away again";
}

// The real shell takes the balloon for an icon that is there, and refuses it for one that is not.
TEST_F(TrayControllerTest, TheRealShellTakesTheBalloonForTheIconItHas) {
    // A TrayBalloon built with no function goes to the real shell, which refuses the modify for an
    // icon not added yet.
    TrayBalloon balloon;
    EXPECT_FALSE(balloon.Show(window_.get(), L"Vexa Pixgrab", L"no icon yet"));
    TrayController tray(window_.get(), icon_, nullptr);
    MinimiseToTray(tray);
    EXPECT_TRUE(tray.ShowNotice(L"with its icon"));
    EXPECT_TRUE(IconExists(window_.get())) << "the balloon's modify keeps the icon";
    tray.ClearNotice();
    // The balloon is cleared and the icon unloaded here, so neither outlives the test; TearDown
    // deletes the icon in any case.
    tray.OnUnload();
}

// ---- The tray menu -------------------------------------------------------------------------------

constexpr UINT kRestoreItem = 301;
// Ids as MakeTrayMenu assigns them; 303, the entry between Start and Exit, is chosen by no test.
constexpr UINT kStartItem = 302;
constexpr UINT kExitItem = 304;

// The separators have id 0 and cannot be chosen, so VK_DOWN passes over them: from no selection,
// two downs reach Start.
UniqueMenu MakeTrayMenu() {
    UniqueMenu menu(::CreatePopupMenu());
    ::AppendMenuW(menu.get(), MF_STRING, kRestoreItem, L"&Restaurar");
    ::AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu.get(), MF_STRING, kStartItem, L"&Iniciar");
    ::AppendMenuW(menu.get(), MF_STRING, 303, L"&Parar");
    ::AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(menu.get(), MF_STRING, kExitItem, L"&Salir");
    return menu;
}

// Keys typed into the menu while it is open, from a timer that the menu's own loop runs. If the
// keys are not taken, the menu is ended after a while so the test fails instead of hanging.
std::vector<WPARAM> g_menuKeys;
HWND g_menuOwner;
int g_menuTicks;

// Fires from the thread's own timer, which the menu's loop dispatches while OnTrayMessage is
// blocked in the menu. The first tick posts all the keys at once to the owner window. After 40
// ticks of 50 ms, about two seconds, the menu is ended.
void CALLBACK TypeIntoMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    ++g_menuTicks;
    if (g_menuTicks == 1) {
        for (WPARAM key : g_menuKeys) ::PostMessageW(g_menuOwner, WM_KEYDOWN, key, 0);
    } else if (g_menuTicks > 40) {
        ::KillTimer(nullptr, timer);
        ::EndMenu();
    }
}

class TrayMenuTest : public TrayControllerTest {
protected:
    // The timer has no window, so its callback runs from any message loop on this thread, the
    // menu's included. It is killed once the menu returns, and the queue is pumped so anything
    // posted during the menu reaches TrayWindow before the checks.
    void OpenWithKeys(TrayController& tray, std::vector<WPARAM> keys) {
        g_menuKeys = std::move(keys);
        g_menuOwner = window_.get();
        g_menuTicks = 0;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, TypeIntoMenu);
        tray.OnTrayMessage(WM_RBUTTONUP);
        ::KillTimer(nullptr, timer);
        window_.Pump();
    }
    UniqueMenu menu_ = MakeTrayMenu();
};

TEST_F(TrayMenuTest, RightReleaseOpensTheTrayMenuAndTheChoiceArrivesAsACommand) {
    TrayController tray(window_.get(), icon_, menu_.get());
    MinimiseToTray(tray);
    OpenWithKeys(tray, {VK_DOWN, VK_DOWN, VK_RETURN});  // Restore, then Start

    // Fewer than 40 ticks means the keys closed the menu, not the EndMenu fallback.
    EXPECT_LT(g_menuTicks, 40) << "the menu did not take the keys";
    EXPECT_THAT(window_.initialisedPopups, ::testing::Contains(menu_.get()));
    EXPECT_THAT(window_.commands, ::testing::ElementsAre(kStartItem));
    EXPECT_GE(window_.nullMessages, 1) << "WM_NULL after the menu";
    // Choosing an entry is the main window's business: the tray itself stays as it was.
    EXPECT_FALSE(::IsWindowVisible(window_.get()));
    EXPECT_TRUE(IconExists(window_.get()));
    EXPECT_TRUE(tray.inTray());
}

TEST_F(TrayMenuTest, DismissingTheMenuLeavesTheWindowInTheTray) {
    TrayController tray(window_.get(), icon_, menu_.get());
    MinimiseToTray(tray);
    OpenWithKeys(tray, {VK_ESCAPE});

    EXPECT_THAT(window_.initialisedPopups, ::testing::Contains(menu_.get()));
    // Escape closes the menu with no choice, so no command arrives, and the window stays hidden
    // behind its icon.
    EXPECT_THAT(window_.commands, ::testing::IsEmpty());
    EXPECT_FALSE(::IsWindowVisible(window_.get()));
    EXPECT_TRUE(IconExists(window_.get()));
}

}  // namespace
}  // namespace pixgrab
