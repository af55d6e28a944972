#include "unit/main_window_fixture.h"

#include "app/main_layout.h"
#include "ui/menus.h"
#include "win32/text.h"

namespace pixgrab::window_testing {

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

MSG KeyDown(HWND target, WPARAM key) {
    MSG message{};
    message.hwnd = target;
    message.message = WM_KEYDOWN;
    message.wParam = key;
    message.lParam = 1;
    return message;
}

void Pump() {
    MSG message;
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
        if (design.id == id) return NarrowUtf8(design.name);
    }
    return "control " + std::to_string(id);
}

void DropQuitMessage() {
    MSG quit;
    while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

void MainWindowTest::SetUp() {
    // The capture timer stays off: a tick here would take this display's clipboard and write into
    // the program folder.
    // and the Help menu's links go to a recording stand-in exported by this test program, not to
    // the desktop's browser.
    MainWindow::Options options{.captureTimer = false};
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    options.links.library = self;
    options.links.entryPoint = "PixgrabRecordingOpener";
    window_ = MainWindow::Create(::GetModuleHandleW(nullptr), std::move(options));
    window_->SetCommandObserver([this](UINT id) { commands_.push_back(id); });
}

void MainWindowTest::TearDown() {
    window_.reset();
    DropQuitMessage();
}

bool MainWindowTest::Checked(UINT id) const {
    return ::SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool MainWindowTest::Enabled(UINT id) const { return ::IsWindowEnabled(control(id)) != FALSE; }

void MainWindowTest::ShowAndFocus(UINT id) {
    window_->Show(SW_SHOW);
    ::SetForegroundWindow(main());
    ::SetFocus(control(id));
    Pump();
    ASSERT_EQ(::GetFocus(), control(id));
}

}  // namespace pixgrab::window_testing
