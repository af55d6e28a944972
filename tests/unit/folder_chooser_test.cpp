// The folder chooser, opened in this process over a hidden owner window. OpenFolderChooser runs
// its modal loop on the test's thread while a driver thread works the dialog from outside with
// ordinary messages, as a user's clicks would arrive, and closes any message box it raises.

#include "dialogs/folder_chooser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "dialogs/chooser_ids.h"
#include "dialogs/folder_listing.h"
#include "i18n/language_file.h"
#include "support/pixels.h"
#include "support/temp_folder.h"
#include "support/wait.h"
#include "support/window_probes.h"
#include "win32/dpi.h"
#include "win32/errors.h"
#include "win32/product.h"
#include "win32/text.h"

namespace pixgrab {
namespace {

namespace ids = chooser_ids;
using namespace std::chrono_literals;

// Class name for the hidden owner window. SetUp registers it again for every test, and a repeat
// registration leaves the first class in use.
constexpr wchar_t kOwnerClass[] = L"PixgrabChooserTestOwner";
// Driver::Flush posts this to the owner. The owner lives on the chooser's thread, so by the time
// OpenFolderChooser's loop dispatches it, messages posted to that thread earlier have already been
// taken from the queue.
constexpr UINT kFlushMessage = WM_APP + 1;
constexpr UINT_PTR kOwnerTimer = 7;
// RecordingHost throws this text, and the refusal test expects the message box to show it
// unchanged.
constexpr wchar_t kRefusal[] = L"No se puede guardar la carpeta: acceso denegado";

// Only OpenFolderChooser's loop increments this, on the test's thread. The driver thread reads it
// to see that the owner's timer still fires while the chooser is modal.
std::atomic<int> ownerTicks{0};
// Holds the marker of the last flush message the owner handled. Driver::Flush waits for it to
// equal the marker it posted.
std::atomic<LONG> ownerFlushed{0};
// Being a global, the counter keeps rising across tests in one process as well as within one.
std::atomic<LONG> lastFlushMarker{0};  // never repeats, so no flush is taken for an earlier one

// Runs on the test's thread while OpenFolderChooser is inside its loop. Every message counted here
// proves that loop still dispatches to the owner.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kOwnerTimer) {
        ++ownerTicks;
        return 0;
    }
    if (message == kFlushMessage) {
        ownerFlushed = static_cast<LONG>(wParam);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

using testing::ChildRectInParentClient;
using testing::ClientAreaAsPainted;
using testing::ListBoxItems;
using testing::Pixels;
using testing::PixelsForTwips;
using testing::Rgb;
using testing::WindowText;

// A drive letter the system does not use, or 0.
wchar_t FreeDriveLetter() {
    // Bit 0 of this mask stands for A:, bit 1 for B:, and so on.
    DWORD used = ::GetLogicalDrives();
    // Searches from Y: down to E:, skipping the letters most often in use. If Y: is free, bit 24
    // is clear and L'Y' is returned.
    for (wchar_t letter = L'Y'; letter > L'D'; --letter) {
        if (!(used & (1u << (letter - L'A')))) return letter;
    }
    // Returned only when E: through Y: are all taken. The drive test asserts against this.
    return 0;
}

// The chooser's thread answers within milliseconds, so the driver thread looks often.
bool Soon(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
    // Polls every 5 ms, up to `limit`, through the shared wait helper.
    return testing::WaitUntil(condition, limit, 5ms);
}

// Takes the folder the chooser accepts; refuses the first `refusals` of them as a failing setting
// would.
struct RecordingHost final : FolderChooserHost {
    // Records every folder offered, including refused ones. This is why a refused and then
    // accepted Beta appears twice in the expected list.
    std::vector<std::wstring> folders;
    int refusals = 0;
    void AcceptCaptureFolder(const std::wstring& folder) override {
        folders.push_back(folder);
        // The folder is recorded before the throw, so each refusal still leaves its entry behind.
        if (refusals > 0) {
            --refusals;
            throw Error(kRefusal);
        }
    }
};

// Works the chooser from the driver thread.
class Driver {
public:
    Driver(DWORD uiThread, HWND owner) : uiThread_(uiThread), owner_(owner) {}

    // Null until WaitForDialog has found the chooser.
    HWND dialog() const { return dialog_; }
    HWND owner() const { return owner_; }
    DWORD uiThread() const { return uiThread_; }
    // Looks up a child of the found dialog by its control id. It returns null if the dialog is not
    // yet known or has closed.
    HWND Control(UINT id) const { return ::GetDlgItem(dialog_, static_cast<int>(id)); }

    // Also stores the dialog it finds. Requiring visibility keeps scripts from acting on a window
    // that is created but not yet shown.
    bool WaitForDialog() {
        return Soon([&] {
            dialog_ = ::FindWindowW(kFolderChooserClassName, nullptr);
            return dialog_ && ::IsWindowVisible(dialog_);
        });
    }
    // Turns false once the chooser's window has been destroyed, which is how the modal loop's end
    // is detected.
    bool Open() const { return ::IsWindow(dialog_) != FALSE; }
    bool WaitClosed() const { return Soon([&] { return !Open(); }); }

    std::vector<std::wstring> Items() const { return ListBoxItems(Control(ids::folderList)); }
    // Linear search for an exact match, giving -1 when absent. Highlight(-1) then clears the
    // selection instead of picking a row.
    int IndexOf(const std::wstring& item) const {
        std::vector<std::wstring> items = Items();
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i] == item) return static_cast<int>(i);
        }
        return -1;
    }
    // LB_ERR (-1) when no row is highlighted.
    int Highlighted() const { return static_cast<int>(::SendMessageW(Control(ids::folderList), LB_GETCURSEL, 0, 0)); }
    // The drive caption as the combo box shows it, or empty when nothing is selected. It is read
    // into a fixed 256-character buffer.
    std::wstring SelectedDrive() const {
        HWND combo = Control(ids::driveList);
        LRESULT index = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
        if (index < 0) return L"";
        wchar_t text[256] = {};
        ::SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
        return text;
    }

    // A single click on an entry: highlighted, nothing else.
    void Highlight(int index) const {
        ::SendMessageW(Control(ids::folderList), LB_SETCURSEL, index, 0);
        // LB_SETCURSEL raises no LBN_SELCHANGE of its own, so the notification a click would cause
        // is sent by hand. Sending blocks until the chooser's thread has handled it.
        Notify(ids::folderList, LBN_SELCHANGE, Control(ids::folderList));
    }
    // A double click on an entry that can be read: done when this returns.
    void OpenEntry(int index) const {
        Highlight(index);
        // Sent, not posted, so the list has been rebuilt by the time this returns.
        Notify(ids::folderList, LBN_DBLCLK, Control(ids::folderList));
    }
    // A double click that may raise a message box: posted, not waited for.
    void PostOpenEntry(int index) const {
        // A message box opened while handling a sent message would keep the driver blocked in
        // SendMessage, leaving nobody to close the box. Posting leaves the driver free.
        Highlight(index);
        ::PostMessageW(dialog_, WM_COMMAND, MAKEWPARAM(ids::folderList, LBN_DBLCLK),
                       reinterpret_cast<LPARAM>(Control(ids::folderList)));
    }
    // The user picks a drive by its caption's start ("z:"); false when there is no such drive.
    bool ChooseDrive(const std::wstring& start) const {
        HWND combo = Control(ids::driveList);
        // Starting at -1 searches the whole list for a caption that begins with `start`, ignoring
        // case.
        LRESULT index = ::SendMessageW(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(start.c_str()));
        if (index < 0) return false;
        ::SendMessageW(combo, CB_SETCURSEL, index, 0);
        ::PostMessageW(dialog_, WM_COMMAND, MAKEWPARAM(ids::driveList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        Flush();
        return true;
    }
    // Posted, so a box raised by Accept cannot block the driver.
    void Click(UINT id) const { ::PostMessageW(Control(id), BM_CLICK, 0, 0); }
    // An lParam of 1 is a repeat count of one with no other key flags.
    void PostKey(HWND target, WPARAM key) const { ::PostMessageW(target, WM_KEYDOWN, key, 1); }

    // Waits until the chooser's thread has handled everything posted to it so far.
    bool Flush() const {
        // A fresh marker for each flush. A flush therefore waits only for its own message, never
        // one left over from an earlier call.
        LONG marker = ++lastFlushMarker;
        ::PostMessageW(owner_, kFlushMessage, static_cast<WPARAM>(marker), 0);
        return Soon([&] { return ownerFlushed.load() == marker; });
    }

    // Focus belongs to the chooser's thread, so it is read through that thread's GUI info rather
    // than GetFocus on the driver thread. Null if the call fails.
    HWND Focus() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        return ::GetGUIThreadInfo(uiThread_, &info) ? info.hwndFocus : nullptr;
    }

    // The message box the chooser shows, owned by it.
    HWND WaitForMessageBox() const {
        // Stays null when no box shows up within Soon's limit. Callers assert on that.
        HWND box = nullptr;
        Soon([&] {
            box = FindBox();
            return box && ::IsWindowVisible(box);
        });
        return box;
    }
    std::wstring BoxText(HWND box) const { return WindowText(::GetDlgItem(box, 0xFFFF)); }
    // Posting IDOK ends the box's own loop. The wait then confirms the window is gone before the
    // script goes on.
    bool CloseBox(HWND box) const {
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        return Soon([&] { return !::IsWindow(box); });
    }

    // Whatever a failed script left open goes, so the modal loop can end.
    void CloseEverything() const {
        // Three rounds at most, each one closing any box and asking the chooser to close. A box
        // that stayed open would otherwise keep OpenFolderChooser from returning and hang the
        // test.
        for (int attempt = 0; attempt < 3 && Open(); ++attempt) {
            if (HWND box = FindBox()) CloseBox(box);
            ::PostMessageW(dialog_, WM_CLOSE, 0, 0);
            Soon([&] { return !Open(); }, 3s);
        }
    }

private:
    // Walks the top-level windows of the standard dialog class that message boxes use. It keeps
    // only one owned by the chooser, so unrelated dialogs on the desktop are ignored.
    HWND FindBox() const {
        for (HWND box = ::FindWindowW(L"#32770", nullptr); box; box = ::FindWindowExW(nullptr, box, L"#32770", nullptr)) {
            if (::GetWindow(box, GW_OWNER) == dialog_) return box;
        }
        return nullptr;
    }
    // Builds the WM_COMMAND a control sends its parent, carrying the control id and notification
    // code, and sends it synchronously.
    void Notify(UINT id, UINT code, HWND control) const {
        ::SendMessageW(dialog_, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
    }

    DWORD uiThread_;
    HWND owner_;
    HWND dialog_ = nullptr;
};

// Each test gets a fresh temporary tree as the process's current directory, plus a hidden owner
// window on the test's thread.
class FolderChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved so TearDown can restore it.
        previousFolder_ = ProcessCurrentFolder();
        const std::wstring& root = root_.path();
        // Besides alpha/inner and Beta, the tree has a non-ASCII name and a dot-prefixed folder.
        // TreeEntries leaves the dot folder out, so the chooser is expected not to list it.
        for (const wchar_t* sub : {L"\\alpha", L"\\alpha\\inner", L"\\Beta", L"\\ярлык", L"\\.oculta"}) {
            ASSERT_TRUE(::CreateDirectoryW((root + sub).c_str(), nullptr)) << NarrowUtf8(root + sub);
        }
        ::SetFileAttributesW((root + L"\\.oculta").c_str(), FILE_ATTRIBUTE_HIDDEN);
        ASSERT_TRUE(::SetCurrentDirectoryW(root.c_str()));
        // The expected entries and accepted paths are all built from this, not from root_.path().
        tree_ = ProcessCurrentFolder();

        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &OwnerProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        // The owner's class gets distinct big and small icons. The first test expects the chooser
        // to report these same handles.
        windowClass.hIcon = ::LoadIconW(nullptr, IDI_WARNING);
        windowClass.hIconSm = ::LoadIconW(nullptr, IDI_INFORMATION);
        windowClass.lpszClassName = kOwnerClass;
        ::RegisterClassExW(&windowClass);
        // A fixed position and size that the centering check compares against. The owner is never
        // shown except in the activation test.
        owner_ = ::CreateWindowExW(0, kOwnerClass, L"owner", WS_OVERLAPPEDWINDOW, 340, 262, 600, 500, nullptr,
                                   nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(owner_, nullptr);
    }

    void TearDown() override {
        // Removes the drive letter that the unreadable-drive test maps, so it does not outlive the
        // test.
        if (!definedDrive_.empty()) ::DefineDosDeviceW(DDD_REMOVE_DEFINITION, definedDrive_.c_str(), nullptr);
        if (owner_) ::DestroyWindow(owner_);
        ::SetCurrentDirectoryW(previousFolder_.c_str());  // root_ cannot be removed while it is the current one
    }

    // Opens the chooser on this thread while `script` works it from another; returns once the
    // chooser has closed.
    void Run(const std::function<void(Driver&)>& script) {
        // The chooser will run on this thread, so the driver is told this thread's id to read
        // focus and post quit messages.
        Driver driver(::GetCurrentThreadId(), owner_);
        // Lets the worker tell a chooser that never appeared apart from one that already returned.
        // In the second case OpenFolderChooser's own failure has been reported instead.
        std::atomic<bool> opening{true};
        std::thread worker([&] {
            if (!driver.WaitForDialog()) {
                if (opening) ADD_FAILURE() << "the chooser did not appear";
                return;
            }
            script(driver);
            // Runs even when the script stopped early on a failed ASSERT, so the modal loop below
            // can always end.
            driver.CloseEverything();
        });
        try {
            // Blocks here in the chooser's modal loop until the window closes.
            OpenFolderChooser(owner_, host_);
        } catch (const Error& error) {
            ADD_FAILURE() << NarrowUtf8(error.message());
        }
        // Cleared before the join, so a worker still waiting for the dialog does not report a
        // failure that the catch above already reported.
        opening = false;
        worker.join();
        // After every run, no chooser may be left, the owner must be enabled again, and the
        // current directory must be unchanged.
        EXPECT_EQ(::FindWindowW(kFolderChooserClassName, nullptr), nullptr);
        EXPECT_TRUE(::IsWindowEnabled(owner_));
        EXPECT_EQ(ProcessCurrentFolder(), tree_) << "the chooser changed the current directory";
    }

    // The entries the list shows for the test tree: its ancestors and itself, then its folders.
    std::vector<std::wstring> TreeEntries() const {
        // For a tree at C:\Temp\pixgrab-chooser, this builds {"c:\", "Temp", "pixgrab-chooser",
        // "alpha", "Beta", "ярлык"}. The drive is lowercased and each path part becomes its own
        // row.
        std::vector<std::wstring> entries = {std::wstring{static_cast<wchar_t>(::towlower(tree_[0])), L':', L'\\'}};
        // Starting at 3 skips the "C:\" prefix. Each pass takes the text up to the next backslash,
        // or up to the end.
        for (size_t start = 3; start < tree_.size();) {
            size_t end = tree_.find(L'\\', start);
            if (end == std::wstring::npos) end = tree_.size();
            entries.push_back(tree_.substr(start, end - start));
            start = end + 1;
        }
        for (const wchar_t* name : {L"alpha", L"Beta", L"ярлык"}) entries.push_back(name);
        return entries;
    }
    // The tree's own row sits just before its three folders. With the six entries above this gives
    // 2, the "pixgrab-chooser" row.
    int TreeIndex() const { return static_cast<int>(TreeEntries().size()) - 4; }

    std::wstring previousFolder_;
    testing::TempFolder root_{L"pixgrab-chooser"};  // the test tree
    std::wstring tree_;  // root_ as the system reports it once it is the current directory
    HWND owner_ = nullptr;
    RecordingHost host_;
    std::wstring definedDrive_;  // "Y:", a drive made for one test
};

TEST_F(FolderChooserTest, OpensModalOverTheOwnerWithItsIconAndTheLanguageFileTexts) {
    // The expected texts come from the same language-file lookups the program uses, not from
    // literals.
    const std::wstring title = std::wstring(product::kTitlePrefix) + LookUpText(L"titulos", L"titulo03");
    const std::wstring label = LookUpText(L"etiquetas", L"etiqueta06");
    const std::wstring accept = LookUpText(L"botones", L"boton01");
    const std::wstring cancel = LookUpText(L"botones", L"boton02");
    Run([&](Driver& d) {
        EXPECT_EQ(WindowText(d.dialog()), title);
        EXPECT_EQ(WindowText(d.Control(ids::promptLabel)), label);
        EXPECT_EQ(WindowText(d.Control(ids::acceptButton)), accept);
        EXPECT_EQ(WindowText(d.Control(ids::cancelButton)), cancel);

        EXPECT_EQ(::GetWindow(d.dialog(), GW_OWNER), d.owner());
        // Disabled only while the chooser is open. Run checks afterwards that it is enabled again.
        EXPECT_FALSE(::IsWindowEnabled(d.owner()));
        const LONG style = ::GetWindowLongW(d.dialog(), GWL_STYLE);
        EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU);
        EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
        EXPECT_EQ(::SendMessageW(d.dialog(), WM_GETICON, ICON_BIG, 0),
                  reinterpret_cast<LRESULT>(::LoadIconW(nullptr, IDI_WARNING)));
        EXPECT_EQ(::SendMessageW(d.dialog(), WM_GETICON, ICON_SMALL, 0),
                  reinterpret_cast<LRESULT>(::LoadIconW(nullptr, IDI_INFORMATION)));

        RECT dialog{}, owner{};
        ::GetWindowRect(d.dialog(), &dialog);
        ::GetWindowRect(d.owner(), &owner);
        // Equal sums of left and right mean equal horizontal centres. The 2-pixel slack allows for
        // odd-size rounding.
        EXPECT_NEAR(dialog.left + dialog.right, owner.left + owner.right, 2);
        EXPECT_NEAR(dialog.top + dialog.bottom, owner.top + owner.bottom, 2);

        // The drive list is expected to hold focus on opening.
        EXPECT_EQ(d.Focus(), d.Control(ids::driveList));
        d.Click(ids::cancelButton);
        EXPECT_TRUE(d.WaitClosed());
    });
    EXPECT_TRUE(host_.folders.empty());
}

TEST_F(FolderChooserTest, ControlsArePlacedFromTwipsAtTheWindowsDpiInTabOrder) {
    Run([&](Driver& d) {
        const UINT dpi = WindowDpi(d.dialog());
        RECT client{};
        ::GetClientRect(d.dialog(), &client);
        // At 96 dpi, 4890 twips are 4890 × 96 / 1440 = 326 pixels, and 3375 twips are 225, since
        // 1440 twips make an inch.
        EXPECT_EQ(client.right, PixelsForTwips(4890, dpi));
        EXPECT_EQ(client.bottom, PixelsForTwips(3375, dpi));

        struct Placed {
            UINT id;
            int left, top, width, height;
        };
        for (const Placed& p : {Placed{ids::folderList, 1080, 720, 3735, 1890}, Placed{ids::promptLabel, 120, 120, 4575, 495},
                                Placed{ids::acceptButton, 720, 2880, 1455, 375}, Placed{ids::cancelButton, 2520, 2880, 1455, 375},
                                Placed{ids::driveList, 120, 1560, 855, 315}}) {
            RECT rect = ChildRectInParentClient(d.Control(p.id), d.dialog());
            EXPECT_EQ(rect.left, PixelsForTwips(p.left, dpi)) << p.id;
            EXPECT_EQ(rect.top, PixelsForTwips(p.top, dpi)) << p.id;
            EXPECT_EQ(rect.right - rect.left, PixelsForTwips(p.width, dpi)) << p.id;
            EXPECT_EQ(rect.bottom - rect.top, PixelsForTwips(p.height, dpi)) << p.id;
        }

        auto font = reinterpret_cast<HFONT>(::SendMessageW(d.Control(ids::promptLabel), WM_GETFONT, 0, 0));
        LOGFONTW logFont{};
        ASSERT_TRUE(::GetObjectW(font, sizeof(logFont), &logFont));
        EXPECT_STREQ(logFont.lfFaceName, L"Tahoma");
        EXPECT_EQ(logFont.lfWeight, FW_BOLD);
        // A negative height asks for character height. At 96 dpi, 975 × 96 / 7200 gives 13, so
        // lfHeight is -13.
        EXPECT_EQ(logFont.lfHeight, -::MulDiv(975, static_cast<int>(dpi), 7200));

        const LONG combo = ::GetWindowLongW(d.Control(ids::driveList), GWL_STYLE);
        // The low two style bits hold the combo box's kind, and a drop-down list forbids typing.
        EXPECT_EQ(combo & 0x3, CBS_DROPDOWNLIST);
        const LONG list = ::GetWindowLongW(d.Control(ids::folderList), GWL_STYLE);
        // WS_VSCROLL comes and goes with the scroll bar, so it is not checked here.
        EXPECT_EQ(list & (LBS_NOTIFY | LBS_NOINTEGRALHEIGHT), LBS_NOTIFY | LBS_NOINTEGRALHEIGHT);
        EXPECT_EQ(list & LBS_SORT, 0) << "the list keeps the ancestors above their subfolders";
        for (UINT button : {ids::acceptButton, ids::cancelButton}) {
            EXPECT_EQ(::GetWindowLongW(d.Control(button), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON) << button;
        }

        // Creation order is the tab order; the label takes no focus.
        std::vector<HWND> children;
        for (HWND child = ::GetWindow(d.dialog(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            children.push_back(child);
        }
        EXPECT_EQ(children, (std::vector<HWND>{d.Control(ids::driveList), d.Control(ids::folderList), d.Control(ids::promptLabel),
                                               d.Control(ids::acceptButton), d.Control(ids::cancelButton)}));
        ASSERT_EQ(d.Focus(), d.Control(ids::driveList));
        // Tab walks the controls in creation order, skipping the label, and wraps from Cancel back
        // to the drive list.
        for (UINT next : {ids::folderList, ids::acceptButton, ids::cancelButton, ids::driveList}) {
            // Each key goes to whatever has focus now. The flush waits until it has been handled
            // before focus is read again.
            d.PostKey(d.Focus(), VK_TAB);
            EXPECT_TRUE(d.Flush());
            EXPECT_EQ(d.Focus(), d.Control(next)) << next;
        }
    });
}

TEST_F(FolderChooserTest, MovingToAnotherDpiPlacesTheControlsAgainWithFontsAndRowsForIt) {
    Run([&](Driver& d) {
        constexpr UINT kDpi = 144;
        // The row height at the starting dpi, compared after the change.
        const LRESULT rowBefore = ::SendMessageW(d.Control(ids::folderList), LB_GETITEMHEIGHT, 0, 0);
        RECT frame{};
        ::GetWindowRect(d.dialog(), &frame);
        // The suggested window grows by 144 / 96 = 1.5 in each direction, as the system would
        // propose for that dpi.
        frame.right = frame.left + (frame.right - frame.left) * 3 / 2;
        frame.bottom = frame.top + (frame.bottom - frame.top) * 3 / 2;
        ::SendMessageW(d.dialog(), WM_DPICHANGED, MAKEWPARAM(kDpi, kDpi), reinterpret_cast<LPARAM>(&frame));

        // The same twip layout as the first test, now expected in pixels at 144 dpi.
        for (const auto& [id, left, top, width, height] :
             {std::tuple{ids::folderList, 1080, 720, 3735, 1890}, std::tuple{ids::cancelButton, 2520, 2880, 1455, 375},
              std::tuple{ids::driveList, 120, 1560, 855, 315}}) {
            RECT rect = ChildRectInParentClient(d.Control(id), d.dialog());
            EXPECT_EQ(rect.left, PixelsForTwips(left, kDpi)) << id;
            EXPECT_EQ(rect.top, PixelsForTwips(top, kDpi)) << id;
            EXPECT_EQ(rect.right - rect.left, PixelsForTwips(width, kDpi)) << id;
            EXPECT_EQ(rect.bottom - rect.top, PixelsForTwips(height, kDpi)) << id;
        }
        auto font = reinterpret_cast<HFONT>(::SendMessageW(d.Control(ids::promptLabel), WM_GETFONT, 0, 0));
        LOGFONTW logFont{};
        ASSERT_TRUE(::GetObjectW(font, sizeof(logFont), &logFont));
        EXPECT_EQ(logFont.lfHeight, -::MulDiv(975, kDpi, 7200));
        EXPECT_GT(::SendMessageW(d.Control(ids::folderList), LB_GETITEMHEIGHT, 0, 0), rowBefore);
        d.Click(ids::cancelButton);
        EXPECT_TRUE(d.WaitClosed());
    });
}

TEST_F(FolderChooserTest, ListsStartAtTheCurrentDirectoryAndAcceptingUntouchedTakesIt) {
    Run([&](Driver& d) {
        // The list opens on the current directory with that folder highlighted, and the drive box
        // shows its drive.
        EXPECT_EQ(d.Items(), TreeEntries());
        EXPECT_EQ(d.Highlighted(), TreeIndex());
        // Only the first two characters, such as "c:", are compared, since the rest of the drive
        // caption is not fixed.
        EXPECT_EQ(d.SelectedDrive().substr(0, 2), TreeEntries()[0].substr(0, 2));
        d.Click(ids::acceptButton);
        EXPECT_TRUE(d.WaitClosed());
    });
    // Accepting without touching anything hands the host exactly the current directory.
    EXPECT_EQ(host_.folders, (std::vector<std::wstring>{tree_}));
}

TEST_F(FolderChooserTest, ClosingHandsActivationBackToTheOwner) {
    ::ShowWindow(owner_, SW_SHOW);
    ::SetActiveWindow(owner_);
    // The display tells Wine about the owner's focus a little later; let that settle first, or it
    // can take the activation back from the chooser.
    for (auto end = std::chrono::steady_clock::now() + 500ms; std::chrono::steady_clock::now() < end;) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(::GetActiveWindow(), owner_);
    Run([&](Driver& d) {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        ::GetGUIThreadInfo(d.uiThread(), &info);
        // While open, the chooser is the active window of the test's thread.
        EXPECT_EQ(info.hwndActive, d.dialog());
        d.Click(ids::cancelButton);
        EXPECT_TRUE(d.WaitClosed());
    });
    // Closing must leave the owner active again, not some other window.
    EXPECT_EQ(::GetActiveWindow(), owner_);
}

TEST_F(FolderChooserTest, CancelCloseEnterAndEscapeLeaveTheHostUntouched) {
    Run([&](Driver& d) {
        // Enter and Escape on any control but the directory list press nothing.
        for (UINT id : {ids::acceptButton, ids::cancelButton, ids::driveList}) {
            // None of these keys may close the chooser or change the list. The flush below waits
            // for all of them to be handled.
            d.PostKey(d.Control(id), VK_RETURN);
            d.PostKey(d.Control(id), VK_ESCAPE);
        }
        ::PostMessageW(d.dialog(), WM_COMMAND, IDOK, 0);
        ::PostMessageW(d.dialog(), WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(d.Flush());
        EXPECT_TRUE(d.Open());
        EXPECT_EQ(d.Items(), TreeEntries());
        d.Click(ids::cancelButton);
        EXPECT_TRUE(d.WaitClosed());
    });
    // A second opening: after a folder is opened, the system Close command still ends the chooser
    // without calling the host.
    Run([&](Driver& d) {
        d.OpenEntry(d.IndexOf(L"alpha"));
        ::PostMessageW(d.dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_TRUE(d.WaitClosed());
    });
    EXPECT_TRUE(host_.folders.empty());
}

TEST_F(FolderChooserTest, AcceptingTakesTheOpenedFolderNeverAMerelyHighlightedOne) {
    Run([&](Driver& d) {
        // Only highlighted, not opened, so Accept below must still give the tree itself.
        d.Highlight(d.IndexOf(L"Beta"));
        EXPECT_EQ(d.Items(), TreeEntries());
        d.Click(ids::acceptButton);
        EXPECT_TRUE(d.WaitClosed());
    });
    Run([&](Driver& d) {
        d.OpenEntry(d.IndexOf(L"alpha"));
        std::vector<std::wstring> opened = TreeEntries();
        // Opening alpha keeps the rows up to the tree, then adds alpha and its one folder, inner.
        // With six entries, TreeIndex() is 2, giving five rows with alpha highlighted at index 3.
        opened.resize(static_cast<size_t>(TreeIndex()) + 1);
        opened.insert(opened.end(), {L"alpha", L"inner"});
        EXPECT_EQ(d.Items(), opened);
        EXPECT_EQ(d.Highlighted(), TreeIndex() + 1);
        d.Click(ids::acceptButton);
        EXPECT_TRUE(d.WaitClosed());
    });
    Run([&](Driver& d) {
        // Enter on the directory list opens the highlighted entry, as a double click does.
        d.OpenEntry(d.IndexOf(L"ярлык"));
        // Once ярлык is opened it has no subfolders and is the last row, so the row above it is
        // the tree itself.
        d.Highlight(d.IndexOf(L"ярлык") - 1);
        d.PostKey(d.Control(ids::folderList), VK_RETURN);
        EXPECT_TRUE(d.Flush());
        EXPECT_EQ(d.Items(), TreeEntries());
        d.OpenEntry(d.IndexOf(L"alpha"));
        d.OpenEntry(d.IndexOf(L"inner"));
        d.Click(ids::acceptButton);
        EXPECT_TRUE(d.WaitClosed());
    });
    // One folder per run, in order: the untouched tree, the opened alpha, and alpha\inner.
    EXPECT_EQ(host_.folders, (std::vector<std::wstring>{tree_, tree_ + L"\\alpha", tree_ + L"\\alpha\\inner"}));
}

TEST_F(FolderChooserTest, ADriveRootIsAcceptedWithItsBackslash) {
    Run([&](Driver& d) {
        // Row 0 is the drive root. Opening it leaves it first and highlighted.
        d.OpenEntry(0);
        EXPECT_EQ(d.Items().front(), TreeEntries().front());
        EXPECT_EQ(d.Highlighted(), 0);
        d.Click(ids::acceptButton);
        EXPECT_TRUE(d.WaitClosed());
    });
    // The root keeps its backslash, for example "C:\". It also takes tree_'s letter case, not the
    // list's lowercase.
    EXPECT_EQ(host_.folders, (std::vector<std::wstring>{tree_.substr(0, 3)}));
}

TEST_F(FolderChooserTest, ChoosingADriveMovesTheListToThatDrivesCurrentDirectory) {
    const wchar_t treeDrive = static_cast<wchar_t>(::towlower(tree_[0]));
    // Tries z: as the other drive, or c: when the tree itself is on z:.
    const wchar_t other = treeDrive == L'z' ? L'c' : L'z';
    const std::wstring otherStart{other, L':'};
    // Read before the chooser opens, so the accepted folder can be compared with that drive's own
    // current directory.
    const std::wstring otherFolder = DriveCurrentFolder(static_cast<wchar_t>(::towupper(other)));
    bool found = true;
    Run([&](Driver& d) {
        found = d.ChooseDrive(otherStart);
        // Without the drive the script ends early, CloseEverything closes the chooser, and the
        // test is skipped below.
        if (!found) return;
        EXPECT_EQ(d.SelectedDrive().substr(0, 2), otherStart);
        EXPECT_EQ(d.Items().front(), otherStart + L"\\");
        d.Click(ids::acceptButton);
        EXPECT_TRUE(d.WaitClosed());
    });
    if (!found) GTEST_SKIP() << "no second drive here";
    // The drive of the current directory keeps the process's current directory as its own.
    Run([&](Driver& d) {
        ASSERT_TRUE(d.ChooseDrive(otherStart));
        // Coming back to the tree's drive must show the tree again, not that drive's root.
        ASSERT_TRUE(d.ChooseDrive(std::wstring{treeDrive, L':'}));
        EXPECT_EQ(d.Items(), TreeEntries());
        d.Click(ids::acceptButton);
        EXPECT_TRUE(d.WaitClosed());
    });
    // One folder from each run: the other drive's current directory, then the tree.
    EXPECT_EQ(host_.folders, (std::vector<std::wstring>{otherFolder, tree_}));
}

TEST_F(FolderChooserTest, ADriveThatCannotBeReadShowsAMessageAndTheChooserStaysWhereItWas) {
    const wchar_t letter = FreeDriveLetter();
    ASSERT_NE(letter, 0);
    const std::wstring drive{letter, L':'};
    // Maps the free letter onto a path under the tree that is never created, so the drive exists
    // but cannot be listed.
    ASSERT_TRUE(::DefineDosDeviceW(0, drive.c_str(), (tree_ + L"\\sin-carpeta").c_str()));
    definedDrive_ = drive;
    const std::wstring driveStart{static_cast<wchar_t>(::towlower(letter)), L':'};
    Run([&](Driver& d) {
        d.OpenEntry(d.IndexOf(L"alpha"));
        const std::vector<std::wstring> inAlpha = d.Items();
        const std::wstring treeDrive = d.SelectedDrive();
        // Posted inside ChooseDrive, so the box it raises does not block the driver.
        ASSERT_TRUE(d.ChooseDrive(driveStart));
        HWND box = d.WaitForMessageBox();
        ASSERT_NE(box, nullptr);
        // The message must name the drive, for example "Y:", in upper case as defined.
        EXPECT_NE(d.BoxText(box).find(drive), std::wstring::npos) << NarrowUtf8(d.BoxText(box));
        EXPECT_TRUE(d.CloseBox(box));
        EXPECT_TRUE(d.Flush());
        // After the failure, the drive box returns to the tree's drive and the list stays in
        // alpha.
        EXPECT_EQ(d.SelectedDrive(), treeDrive);
        EXPECT_EQ(d.Items(), inAlpha);
        d.Click(ids::acceptButton);
        EXPECT_TRUE(d.WaitClosed());
    });
    EXPECT_EQ(host_.folders, (std::vector<std::wstring>{tree_ + L"\\alpha"}));
}

TEST_F(FolderChooserTest, EachLevelIsIndentedFurtherWithAFolderBeforeItsName) {
    // Both colours are reduced to the same RGB form that ClientAreaAsPainted's pixels use, so they
    // compare directly.
    const uint32_t highlight = Rgb(::GetSysColor(COLOR_HIGHLIGHT));
    const uint32_t window = Rgb(::GetSysColor(COLOR_WINDOW));
    Run([&](Driver& d) {
        HWND list = d.Control(ids::folderList);
        // Where the highlight of a row begins, and whether something other than the background is
        // drawn before it on that row.
        auto measure = [&](int row, bool& glyph) {
            // Highlighting the row first makes its text background the only highlight-coloured
            // area on that row.
            d.Highlight(row);
            RECT item{};
            ::SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
            Pixels shown = ClientAreaAsPainted(list);
            // Scans the middle scanline of the row from the left edge. It returns the x where the
            // highlight starts, or -1 if the row lies outside the painted area or no highlight is
            // found.
            const int y = (item.top + item.bottom) / 2;
            glyph = false;
            if (y < 0 || y >= shown.height) return -1;
            for (int x = 0; x < shown.width; ++x) {
                if (shown.at(x, y) == highlight) return x;
                // Any pixel before the highlight that is not the window background counts as a
                // drawn glyph.
                if (shown.at(x, y) != window) glyph = true;
            }
            return -1;
        };
        bool rootGlyph = false, treeGlyph = false, subGlyph = false;
        const int root = measure(0, rootGlyph);
        const int tree = measure(TreeIndex(), treeGlyph);
        const int sub = measure(TreeIndex() + 1, subGlyph);
        // Root, tree and subfolder start further right at each level, and each has something drawn
        // before its name.
        EXPECT_GT(root, 0);
        EXPECT_GT(tree, root);
        EXPECT_GT(sub, tree);
        EXPECT_TRUE(rootGlyph && treeGlyph && subGlyph);
        d.Click(ids::cancelButton);
        EXPECT_TRUE(d.WaitClosed());
    });
}

TEST_F(FolderChooserTest, EveryOpeningStartsAgainAtTheCurrentDirectory) {
    Run([&](Driver& d) {
        d.OpenEntry(d.IndexOf(L"alpha"));
        // The state left by this run, two levels down, must not carry over to the next opening.
        d.OpenEntry(d.IndexOf(L"inner"));
        d.Click(ids::cancelButton);
        EXPECT_TRUE(d.WaitClosed());
    });
    Run([&](Driver& d) {
        EXPECT_EQ(d.Items(), TreeEntries());
        d.Click(ids::acceptButton);
        EXPECT_TRUE(d.WaitClosed());
    });
    // Only the second run accepts, and it gets the tree, not alpha\inner.
    EXPECT_EQ(host_.folders, (std::vector<std::wstring>{tree_}));
}

TEST_F(FolderChooserTest, AHostThatRefusesTheFolderShowsItsMessageAndTheChooserStays) {
    // The first Accept throws kRefusal, and the second is recorded normally.
    host_.refusals = 1;
    Run([&](Driver& d) {
        d.OpenEntry(d.IndexOf(L"Beta"));
        d.Click(ids::acceptButton);
        HWND box = d.WaitForMessageBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(d.BoxText(box), kRefusal);
        // The box's caption is the chooser's own title.
        EXPECT_EQ(WindowText(box), WindowText(d.dialog()));
        EXPECT_TRUE(d.CloseBox(box));
        EXPECT_TRUE(d.Flush());
        EXPECT_TRUE(d.Open());
        // After the refusal, the list is still in Beta and the chooser remains open for another
        // try.
        EXPECT_EQ(d.Items().back(), L"Beta");
        d.Click(ids::acceptButton);
        EXPECT_TRUE(d.WaitClosed());
    });
    // Beta twice: RecordingHost records the refused call before throwing.
    EXPECT_EQ(host_.folders, (std::vector<std::wstring>{tree_ + L"\\Beta", tree_ + L"\\Beta"}));
}

TEST_F(FolderChooserTest, AFolderThatCannotBeReadShowsAMessageAndTheListStaysWhereItWas) {
    Run([&](Driver& d) {
        int beta = d.IndexOf(L"Beta");
        // Removed after the list was filled, so the row still shows but can no longer be read.
        ASSERT_TRUE(::RemoveDirectoryW((tree_ + L"\\Beta").c_str()));
        d.PostOpenEntry(beta);
        HWND box = d.WaitForMessageBox();
        ASSERT_NE(box, nullptr);
        EXPECT_NE(d.BoxText(box).find(L"Beta"), std::wstring::npos) << NarrowUtf8(d.BoxText(box));
        EXPECT_TRUE(d.CloseBox(box));
        EXPECT_TRUE(d.Flush());
        // The failed open leaves the list on the tree.
        EXPECT_EQ(d.Items(), TreeEntries());
        d.Click(ids::acceptButton);
        EXPECT_TRUE(d.WaitClosed());
    });
    EXPECT_EQ(host_.folders, (std::vector<std::wstring>{tree_}));
}

TEST_F(FolderChooserTest, TheOwnersTimerKeepsTickingAndAQuitMessageEndsTheChooserAndIsPostedAgain) {
    // A 20 ms timer on the owner. Two ticks while the chooser is open show that its loop
    // dispatches the owner's timer messages.
    ASSERT_NE(::SetTimer(owner_, kOwnerTimer, 20, nullptr), 0u);
    bool ticked = false;
    Run([&](Driver& d) {
        int before = ownerTicks;
        ticked = Soon([&] { return ownerTicks >= before + 2; });
        ::PostThreadMessageW(d.uiThread(), WM_QUIT, 7, 0);
        EXPECT_TRUE(d.WaitClosed());
    });
    ::KillTimer(owner_, kOwnerTimer);
    EXPECT_TRUE(ticked);
    MSG quit{};
    // Found only if the chooser posted the quit message again after ending its loop.
    ASSERT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 7u);
    EXPECT_TRUE(host_.folders.empty());
}

}  // namespace
}  // namespace pixgrab
