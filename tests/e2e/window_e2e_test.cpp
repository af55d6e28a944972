// The main window as another program sees it: its size, the places of its controls, its state.

#include <cmath>

#include "e2e/program_fixture.h"
#include "imaging/bmp_writer.h"
#include "support/image_files.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "support/unix_bridge.h"
#include "support/window_probes.h"
#include "win32/text.h"

namespace pixgrab::e2e {
namespace {

using MainWindowEndToEnd = ProgramTest;

// Compares the client area's size and each control's rectangle with layout figures given in twips,
// turned into pixels at the DPI of the main window, with one pixel of slack for rounding.
TEST_F(MainWindowEndToEnd, ClientAreaAndControlsSitWhereTheLayoutPutsThem) {
    const UINT dpi = DpiOf(main_);
    RECT client{};
    ::GetClientRect(main_, &client);
    EXPECT_NEAR(client.right, PixelsForTwips(8295, dpi), 1);
    EXPECT_NEAR(client.bottom, PixelsForTwips(6240, dpi), 1);

    // One row per control: its ID, a name that only labels failure messages, and its rectangle in
    // twips.
    struct Expected {
        UINT id;
        const char* name;
        int left, top, width, height;  // twips in the window's client area
    };
    const Expected expected[] = {
        {ids::previewFrame, "frvisor", 120, 120, 4815, 3975},
        {ids::listFrame, "panel", 5040, 120, 3135, 3975},
        {ids::preview, "visor", 240, 360, 4575, 3570},
        {ids::jpegOption, "opjpg", 1200, 4400, 735, 255},
        {ids::bmpOption, "opbmp", 360, 4400, 735, 255},
        {ids::pngOption, "opng", 360, 4730, 735, 255},
        {ids::folderBox, "camino", 2280, 4560, 4575, 285},
        {ids::browseButton, "explorarb", 7080, 4560, 975, 285},
        {ids::qualityBar, "calidad", 240, 5640, 2775, 255},
        {ids::progressiveCheck, "progresivo", 4560, 5640, 255, 255},
        {ids::imageList, "limagenes", 5160, 360, 2895, 3600},
    };
    // An ASSERT inside the loop ends the whole test at the first control not found, so the later
    // rows are not checked.
    for (const auto& e : expected) {
        HWND control = Control(e.id);
        ASSERT_NE(control, nullptr) << e.name;
        // Measured in the main window's client coordinates, the frame the twip figures are given
        // in.
        RECT r = ChildRectInParentClient(control, main_);
        // Nested containers round each offset on its own: allow a pixel either way.
        EXPECT_NEAR(r.left, PixelsForTwips(e.left, dpi), 1) << e.name;
        EXPECT_NEAR(r.top, PixelsForTwips(e.top, dpi), 1) << e.name;
        // Width and height come from the edges, so each also gets just one pixel of slack.
        EXPECT_NEAR(r.right - r.left, PixelsForTwips(e.width, dpi), 1) << e.name;
        EXPECT_NEAR(r.bottom - r.top, PixelsForTwips(e.height, dpi), 1) << e.name;
    }
}

// Checks the frame's styles, the window's centring on the work area of its nearest monitor, and
// the controls' first states.
TEST_F(MainWindowEndToEnd, StartsCentredSizableWithoutMaximiseAndInItsDesignState) {
    const LONG style = ::GetWindowLongW(main_, GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);

    RECT window{};
    ::GetWindowRect(main_, &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(main_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    // Centres are halved as integers, so an odd width or height can shift each by one; two pixels
    // of slack covers that.
    EXPECT_NEAR((window.left + window.right) / 2, (work.left + work.right) / 2, 2);
    EXPECT_NEAR((window.top + window.bottom) / 2, (work.top + work.bottom) / 2, 2);

    // JPEG is the format chosen at start; BMP and the progressive box start unset.
    EXPECT_EQ(::SendMessageW(Control(ids::jpegOption), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(::SendMessageW(Control(ids::bmpOption), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(::SendMessageW(Control(ids::progressiveCheck), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(WindowText(Control(ids::progressiveCheck)), L"");
    EXPECT_TRUE(::IsWindowEnabled(Control(ids::qualityBar)));
    SCROLLINFO scroll{};
    scroll.cbSize = sizeof(scroll);
    scroll.fMask = SIF_ALL;
    // Asserted, since a failed call would leave the range checks reading an empty structure.
    ASSERT_TRUE(::GetScrollInfo(Control(ids::qualityBar), SB_CTL, &scroll));
    // The quality bar runs from 0 to 100 and starts at 75.
    EXPECT_EQ(scroll.nMin, 0);
    EXPECT_EQ(scroll.nMax, 100);
    EXPECT_EQ(scroll.nPos, 75);

    HWND camino = Control(ids::folderBox);
    EXPECT_TRUE(::GetWindowLongW(camino, GWL_STYLE) & ES_READONLY);
    // The fixture clears the stored folder setting, so the box shows the copy's default capture
    // folder.
    EXPECT_EQ(WindowText(camino), CaptureFolder());
    HWND visor2 = Control(ids::heldPicture);
    // The held-picture control may not exist; when it does, it starts hidden.
    if (visor2) {
        EXPECT_FALSE(::IsWindowVisible(visor2));
    }
}

// Writes a BMP and offers it on the X clipboard as image/bmp through xclip; the program should
// save it as one capture of the same size.
TEST_F(MainWindowEndToEnd, ScreenshotFromTheLinuxClipboardIsCaptured) {
    // The way a Linux screenshot tool hands a picture over: an image/bmp X selection.
    TempFolder temp;
    const std::wstring bmp = temp.path() + L"\\shot.bmp";
    Picture picture = SeededPicture(120, 80, 7);
    WriteBmp(picture, bmp);

    // Unix paths and the xclip command need Wine, so the test is skipped elsewhere.
    if (!UnderWine()) GTEST_SKIP() << "not running under Wine";
    const std::optional<std::string> unixPath = UnixPathOf(bmp);
    ASSERT_TRUE(unixPath.has_value());
    const std::wstring path = WidenUtf8(*unixPath);

    // xclip stays behind to serve the selection until the program takes it over by emptying it.
    ASSERT_EQ(RunUnixCommand(L"xclip -selection clipboard -t image/bmp -i '" + path + L"' >/dev/null 2>&1 &"), 0);
    ASSERT_TRUE(WaitForCaptures(1)) << "the X selection never reached the program";
    // JPEG is the format chosen at start, so the one capture is read as a JPEG.
    auto jpeg = testing::ReadJpegFile(CaptureFolder() + Captures()[0]);
    EXPECT_EQ(jpeg.image.width, 120);
    EXPECT_EQ(jpeg.image.height, 80);
}

}  // namespace
}  // namespace pixgrab::e2e
