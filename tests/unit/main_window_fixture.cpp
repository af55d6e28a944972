/*
 * Backs the main window fixture: exported openers that record what they are handed, a balloon
 * recorder, the options test windows are built with, a language file swap, and small probes for
 * pictures, menus, keys and messages. Both exported openers go through RecordShellCall into
 * ShellCalls and differ only in the value they return. AcceptingShell and RefusingShell name them
 * by this program's path and export name. MainWindowTest::SetUp clears ShellCalls and
 * BalloonCalls, then builds the window from TestWindowOptions and attaches a command observer.
 * TearDown destroys the window first, then drops the WM_QUIT that destroying it posts.
 */
#include "unit/main_window_fixture.h"

#include <shellapi.h>

#include <stdexcept>

#include "app/main_layout.h"
#include "i18n/language_file.h"
#include "support/files.h"
#include "ui/menus.h"
#include "win32/text.h"

namespace pixgrab::window_testing {
namespace {

// Directory and show are not recorded; a null parameters pointer becomes "".
HINSTANCE RecordShellCall(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, INT_PTR answer) {
    ShellCalls().push_back({owner, verb ? verb : L"(null)", file ? file : L"(null)", parameters ? parameters : L""});
    // The answer is returned in place of an instance handle: ShellExecute counts values above 32
    // as success, so 42 accepts, while SE_ERR_NOASSOC is a failure code.
    return reinterpret_cast<HINSTANCE>(answer);
}

std::wstring ThisProgram() {
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    return self;
}

}  // namespace
}  // namespace pixgrab::window_testing

// The stand-ins are found by name, as the real opener is.
extern "C" __declspec(dllexport) HINSTANCE WINAPI PixgrabAcceptingOpener(HWND owner, LPCWSTR verb, LPCWSTR file,
                                                                       LPCWSTR parameters, LPCWSTR, INT) {
    // 42 is above 32, so the window treats the open as done.
    return pixgrab::window_testing::RecordShellCall(owner, verb, file, parameters, 42);
}

extern "C" __declspec(dllexport) HINSTANCE WINAPI PixgrabRefusingOpener(HWND owner, LPCWSTR verb, LPCWSTR file,
                                                                      LPCWSTR parameters, LPCWSTR, INT) {
    // SE_ERR_NOASSOC: no program is associated, which the window must handle as a failed open.
    return pixgrab::window_testing::RecordShellCall(owner, verb, file, parameters, SE_ERR_NOASSOC);
}

namespace pixgrab::window_testing {

// A function-local static that lives for the whole process; SetUp clears it before each window is
// created.
std::vector<ShellCall>& ShellCalls() {
    static std::vector<ShellCall> calls;
    return calls;
}

ShellOpenerSource AcceptingShell() { return {ThisProgram(), "PixgrabAcceptingOpener"}; }
ShellOpenerSource RefusingShell() { return {ThisProgram(), "PixgrabRefusingOpener"}; }

std::vector<BalloonCall>& BalloonCalls() {
    static std::vector<BalloonCall> calls;
    return calls;
}

// Records a copy of the whole record as it was sent, then returns the real shell's answer.
BOOL WINAPI RecordingBalloon(DWORD message, PNOTIFYICONDATAW record) {
    BalloonCalls().push_back({message, *record});
    return ::Shell_NotifyIconW(message, record);
}

MainWindow::Options TestWindowOptions() {
    // The capture timer stays off: a tick here would take this display's clipboard and write into
    // the program folder. The Help menu's links go to a recording stand-in exported by this test
    // program, not to the desktop's browser; so do the image list's Open and Show in folder.
    MainWindow::Options options;
    options.captureTimer = false;
    // The links resolve the same recording opener export that links_test.cpp defines in this
    // program.
    options.links.library = ThisProgram();
    options.links.entryPoint = "PixgrabRecordingOpener";
    options.shell = AcceptingShell();
    options.trayBalloon = RecordingBalloon;
    return options;
}

// The original bytes are read before anything is written; an empty read throws before overwriting,
// and since the constructor then did not finish, the destructor does not run and nothing is
// written back.
LanguageFileReplacement::LanguageFileReplacement(const std::string& bytes)
    : path_(LanguageFilePath()), original_(testing::ReadFileBytes(path_)) {
    if (original_.empty()) throw std::runtime_error("no language file beside the test program");
    testing::WriteFileBytes(path_, bytes);
}

// A destructor must not throw, so a failed restore is reported as a test failure instead.
LanguageFileReplacement::~LanguageFileReplacement() {
    try {
        testing::WriteFileBytes(path_, original_);
    } catch (...) {
        ADD_FAILURE() << "the language file beside the test program could not be put back";
    }
}

Picture TwoColourPicture(int width, int height) {
    Picture picture = Picture::Create(width, height);
    for (int y = 0; y < height; ++y) {
        // Red for x < width / 2: width 8 gives columns 0-3 red and 4-7 blue, and width 5 gives 0-1
        // red and 2-4 blue.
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

std::vector<std::wstring> Entries(HMENU menu) {
    std::vector<std::wstring> entries;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        // Only the type is asked for, so separators are found without reading their text.
        item.fMask = MIIM_FTYPE;
        ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item);
        entries.push_back(item.fType & MFT_SEPARATOR ? L"-" : MenuItemText(menu, static_cast<UINT>(i)));
    }
    return entries;
}

MSG KeyDown(HWND target, WPARAM key) {
    MSG message{};
    message.hwnd = target;
    message.message = WM_KEYDOWN;
    message.wParam = key;
    // Bits 0-15 of a WM_KEYDOWN lParam are the repeat count, here one press.
    message.lParam = 1;
    return message;
}

void Pump() {
    MSG message;
    // PeekMessageW returns at once when the queue is empty, so this runs only what is already
    // waiting and never blocks.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

PairState StateOf(HMENU menu, UINT start, UINT stop) {
    return {IsMenuItemChecked(menu, start), IsMenuItemEnabled(menu, start), IsMenuItemChecked(menu, stop),
            IsMenuItemEnabled(menu, stop)};
}

std::string DesignName(UINT id) {
    for (const ControlSpec& design : MainLayout()) {
        // An id missing from the layout still gets a readable name, e.g. "control 7".
        if (design.id == id) return NarrowUtf8(design.name);
    }
    return "control " + std::to_string(id);
}

void DropQuitMessage() {
    MSG quit;
    // The filter takes only WM_QUIT, so other waiting messages stay queued.
    while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

void MainWindowTest::SetUp() {
    ShellCalls().clear();
    BalloonCalls().clear();
    // Created after the clears, so calls made while the window is being built are recorded for
    // this test.
    window_ = MainWindow::Create(::GetModuleHandleW(nullptr), TestWindowOptions());
    window_->SetCommandObserver([this](UINT id) { commands_.push_back(id); });
}

void MainWindowTest::TearDown() {
    // Reset before the quit is dropped, since destroying the window is what posts it.
    window_.reset();
    DropQuitMessage();
}

bool MainWindowTest::Checked(UINT id) const {
    // Only BST_CHECKED counts; an indeterminate box reads as false.
    return ::SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool MainWindowTest::Enabled(UINT id) const { return ::IsWindowEnabled(control(id)) != FALSE; }

void MainWindowTest::WaitForImageList() {
    ASSERT_TRUE(PumpUntil([&] { return window_->IsImageListSettled(); }, std::chrono::seconds(20)))
        << "the image list was not filled";
}

void MainWindowTest::WaitForPreview() {
    ASSERT_TRUE(testing::WaitUntil(
        [&] {
            // The preview's result comes back as a message, so the queue must be pumped inside the
            // predicate, checked every 5 ms for up to 10 s.
            Pump();
            return !window_->IsPreviewLoading();
        },
        std::chrono::seconds(10), std::chrono::milliseconds(5)))
        << "the preview did not arrive";
}

void MainWindowTest::ShowAndFocus(UINT id) {
    window_->Show(SW_SHOW);
    ::SetForegroundWindow(main());
    ::SetFocus(control(id));
    Pump();
    // Asserts that the focus really landed, since the key tests send input to the focused control.
    ASSERT_EQ(::GetFocus(), control(id));
}

}  // namespace pixgrab::window_testing
