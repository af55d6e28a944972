#include "unit/main_window_fixture.h"

#include <cstring>

#include "app/main_layout.h"
#include "win32/handles.h"
#include "win32/text.h"
#include "ui/menus.h"

namespace pixgrab::window_testing {

uint32_t Rgb(COLORREF colour) {
    return (uint32_t{GetRValue(colour)} << 16) | (uint32_t{GetGValue(colour)} << 8) | GetBValue(colour);
}

std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    ::GetWindowTextW(window, text, 512);
    return text;
}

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
