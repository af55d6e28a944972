#pragma once
// The main window created in this process for a test, and the probes the tests read it with.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"

namespace pixgrab::window_testing {

inline constexpr uint32_t kRed = 0x00FF0000;
inline constexpr uint32_t kBlue = 0x000000FF;

inline int Px(int twips, UINT dpi) { return ::MulDiv(twips, static_cast<int>(dpi), 1440); }
uint32_t Rgb(COLORREF colour);  // as 0x00RRGGBB
std::wstring TextOf(HWND window);
// The form's own name of a main window control, for the test's messages.
std::string DesignName(UINT id);

// A window's client area as it paints itself, read back pixel by pixel (0x00RRGGBB).
struct Rendering {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
Rendering Render(HWND window);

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

void PutTextOnClipboard(HWND owner, const wchar_t* text);
bool ClipboardHoldsText();

MSG KeyDown(HWND target, WPARAM key);
// Runs the messages already waiting (paint, posted notifications).
void Pump();
// Destroying a main window asks the thread's message loop to end; a test has none to end.
void DropQuitMessage();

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

    std::unique_ptr<MainWindow> window_;
    std::vector<UINT> commands_;  // as the window carried them out
};

}  // namespace pixgrab::window_testing
