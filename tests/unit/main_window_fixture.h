#pragma once
// The main window created in this process for a test, and the probes the tests read it with.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "support/clipboard.h"
#include "support/pixels.h"
#include "support/wait.h"
#include "support/window_probes.h"

namespace pixgrab::window_testing {

// The window is read with the probes every test shares.
using testing::ChildRectInParentClient;
using testing::ClientAreaAsPainted;
using testing::ClipboardHoldsText;
using testing::DpiOf;
using testing::Pixels;
using testing::PixelsForTwips;
using testing::PumpUntil;
using testing::PutTextOnClipboard;
using testing::Rgb;
using testing::WindowText;

inline constexpr uint32_t kRed = 0x00FF0000;
inline constexpr uint32_t kBlue = 0x000000FF;

// The form's own name of a main window control, for the test's messages.
std::string DesignName(UINT id);

Picture TwoColourPicture(int width, int height);  // left half red, right half blue
Picture FilledPicture(int width, int height, uint32_t colour);

// The captions of a menu's entries in order, "-" for a separator.
std::vector<std::wstring> Entries(HMENU menu);

// A Start/Stop pair of menu entries as the user sees it.
struct PairState {
    bool startChecked, startEnabled, stopChecked, stopEnabled;
    bool operator==(const PairState&) const = default;
};
PairState StateOf(HMENU menu, UINT start, UINT stop);
inline constexpr PairState kShowsOn{true, false, false, true};
inline constexpr PairState kShowsOff{false, true, true, false};

MSG KeyDown(HWND target, WPARAM key);
// Runs the messages already waiting (paint, posted notifications).
void Pump();
// Destroying a main window asks the thread's message loop to end; a test has none to end.
void DropQuitMessage();

// Replaces idioma.lng beside the test program and puts its bytes back at the end of the scope,
// whether the test passed or not.
class LanguageFileReplacement {
public:
    explicit LanguageFileReplacement(const std::string& bytes);
    LanguageFileReplacement(const LanguageFileReplacement&) = delete;
    LanguageFileReplacement& operator=(const LanguageFileReplacement&) = delete;
    ~LanguageFileReplacement();

private:
    std::wstring path_;
    std::string original_;
};

// What the window handed to the shell's opener: the fixture's windows use stand-ins exported by
// the test program, one that takes everything and one that has no program for anything.
struct ShellCall {
    HWND owner;
    std::wstring verb, file, parameters;
};
std::vector<ShellCall>& ShellCalls();
ShellOpenerSource AcceptingShell();
ShellOpenerSource RefusingShell();

// The balloons the window asked for, as the record sent; passed on to the real shell, whose answer
// (no icon, no balloon) the window gets.
struct BalloonCall {
    DWORD message;
    NOTIFYICONDATAW record;
};
std::vector<BalloonCall>& BalloonCalls();
BOOL WINAPI RecordingBalloon(DWORD message, PNOTIFYICONDATAW record);

// The options the fixture's windows are made with: no capture timer, links and list actions to
// the stand-ins, balloons recorded.
MainWindow::Options TestWindowOptions();

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    HWND main() const { return window_->hwnd(); }
    HWND control(UINT id) const { return window_->Control(id); }
    void Command(UINT id) { ::SendMessageW(main(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    bool Checked(UINT id) const;
    bool Enabled(UINT id) const;
    // Shown and focused, for the tests that press keys.
    void ShowAndFocus(UINT id);
    // Runs the window's messages until limagenes shows its folder as read.
    void WaitForImageList();
    // Runs the window's messages until the file chosen in limagenes has been read and shown (or
    // found unreadable): the preview reads it off the window's thread.
    void WaitForPreview();

    std::unique_ptr<MainWindow> window_;
    std::vector<UINT> commands_;  // as the window carried them out
};

}  // namespace pixgrab::window_testing
