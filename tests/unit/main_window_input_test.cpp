// The main window, created in this process: the keyboard (dialog keys, tab order, F1), the
// preview it paints, the notices over it, and clicks in the image list.

#include "app/main_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/main_ids.h"
#include "dialogs/folder_chooser.h"
#include "imaging/bmp_writer.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "support/wait.h"
#include "ui/preview_box.h"
#include "unit/main_window_fixture.h"
#include "win32/text.h"

namespace pixgrab::window_testing {
namespace {

TEST_F(MainWindowTest, EnterAndEscapeTriggerNothingWhileF1OpensHelp) {
    // The browse button gets the focus so that its real click, and later the keys, start from it.
    ShowAndFocus(ids::browseButton);
    // The observer does see a real click of the focused button. The click opens the folder
    // chooser, modal: another thread closes it again.
    std::thread closer([] {
        // Up to 200 tries, 50 ms apart (about 10 s), for the chooser window to appear.
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (HWND chooser = ::FindWindowW(kFolderChooserClassName, nullptr)) {
                ::PostMessageW(chooser, WM_CLOSE, 0, 0);
                // Posts WM_CLOSE once and stops, so the modal chooser ends and BM_CLICK can
                // return.
                return;
            }
            ::Sleep(50);
        }
    });
    ::SendMessageW(control(ids::browseButton), BM_CLICK, 0, 0);
    // Joined after BM_CLICK returns, which happens only once the closer has shut the chooser.
    closer.join();
    ASSERT_EQ(commands_, (std::vector<UINT>{ids::browseButton}));
    // Cleared so that only what the keys below trigger is counted.
    commands_.clear();

    // Enter on the image list opens its chosen capture (main_window_list_test); Escape there, and
    // both keys elsewhere, press nothing.
    const std::pair<WPARAM, UINT> pressed[] = {
        {VK_RETURN, ids::browseButton}, {VK_RETURN, ids::folderBox}, {VK_ESCAPE, ids::browseButton},
        {VK_ESCAPE, ids::folderBox},    {VK_ESCAPE, ids::imageList},
    };
    // Each key goes through PreTranslate first, as the program's message loop would, and is
    // dispatched only if PreTranslate did not take it.
    for (const auto& [key, focus] : pressed) {
        ::SetFocus(control(focus));
        MSG message = KeyDown(control(focus), key);
        if (!window_->PreTranslate(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        Pump();
    }
    ::SendMessageW(main(), WM_COMMAND, IDOK, 0);
    ::SendMessageW(main(), WM_COMMAND, IDCANCEL, 0);
    // IDOK and IDCANCEL sent directly must not run any command either.
    Pump();
    EXPECT_TRUE(commands_.empty());
    // Escape and IDCANCEL neither hid the window nor stopped capture.
    EXPECT_TRUE(::IsWindowVisible(main()));
    EXPECT_TRUE(StateOf(window_->MenuBar(), ids::startCapture, ids::stopCapture) == kShowsOn);

    MSG f1 = KeyDown(control(ids::browseButton), VK_F1);
    // PreTranslate consumes F1 and runs openHelp, which goes to the recording opener set by
    // TestWindowOptions.
    EXPECT_TRUE(window_->PreTranslate(f1));
    EXPECT_EQ(commands_, (std::vector<UINT>{ids::openHelp}));
}

TEST_F(MainWindowTest, TabVisitsTheFocusableControlsInTabOrder) {
    // The list ends back at jpegOption, so six Tabs visit the five other controls and wrap around.
    ShowAndFocus(ids::jpegOption);
    const std::vector<UINT> expected = {ids::folderBox, ids::browseButton, ids::qualityBar,
                                        ids::progressiveCheck, ids::imageList, ids::jpegOption};
    for (UINT id : expected) {
        // Each Tab is addressed to whichever control has the focus at that moment.
        MSG tab = KeyDown(::GetFocus(), VK_TAB);
        EXPECT_TRUE(window_->PreTranslate(tab));
        Pump();
        EXPECT_EQ(::GetFocus(), control(id)) << "expected " << DesignName(id);
    }
}

TEST_F(MainWindowTest, HeldPictureIsPaintedStretchedIntoVisor) {
    Pixels empty = ClientAreaAsPainted(control(ids::preview));
    ASSERT_GT(empty.width, 100);
    // With no picture held, the middle of the preview shows the window background colour.
    EXPECT_EQ(empty.at(empty.width / 2, empty.height / 2), Rgb(::GetSysColor(COLOR_WINDOW)));

    window_->ShowPicture(TwoColourPicture(8, 2));
    EXPECT_EQ(window_->HeldPicture().width(), 8);
    Pixels shown = ClientAreaAsPainted(control(ids::preview));
    // Samples at the top, middle and bottom rows and at quarter widths, well away from the colour
    // boundary, so the 8x2 picture is shown stretched over the whole box.
    for (int y : {1, shown.height / 2, shown.height - 2}) {
        EXPECT_EQ(shown.at(1, y), kRed) << y;
        EXPECT_EQ(shown.at(shown.width / 4, y), kRed) << y;
        EXPECT_EQ(shown.at(shown.width * 3 / 4, y), kBlue) << y;
        EXPECT_EQ(shown.at(shown.width - 2, y), kBlue) << y;
    }
}

TEST_F(MainWindowTest, CaptureFailureNoticeShowsOverThePreviewAndClears) {
    window_->ShowPicture(FilledPicture(4, 4, kRed));
    PreviewBox& preview = PreviewBox::From(control(ids::preview));
    const std::wstring failure = L"Z:\\no\\such\\folder\\1112026_12345.jpg: The system cannot find the path specified";

    window_->ShowCaptureFailure(failure);
    EXPECT_EQ(preview.notice(), failure);
    Pixels withNotice = ClientAreaAsPainted(control(ids::preview));
    // Three pixels above the bottom edge lies under the notice, and three below the top does not.
    EXPECT_NE(withNotice.at(withNotice.width / 2, withNotice.height - 3), kRed) << "the notice covers the bottom";
    EXPECT_EQ(withNotice.at(withNotice.width / 2, 3), kRed) << "the picture stays in view above it";

    window_->ClearCaptureFailure();
    EXPECT_EQ(preview.notice(), L"");
    Pixels cleared = ClientAreaAsPainted(control(ids::preview));
    // Clearing the notice brings the picture back at the bottom.
    EXPECT_EQ(cleared.at(cleared.width / 2, cleared.height - 3), kRed);
}

TEST_F(MainWindowTest, ClickingAFileShowsItAndABadFileLeavesThePreviewWithANotice) {
    testing::TempFolder folder;
    WriteBmp(TwoColourPicture(6, 3), folder / L"a.bmp");
    // b.bmp is a cut-off header and c.png is empty; d.gif is written only to check that it is not
    // listed.
    testing::WriteFileBytes(folder / L"b.bmp", {'B', 'M', 0, 0});
    testing::WriteFileBytes(folder / L"c.png", {});
    testing::WriteFileBytes(folder / L"d.gif", "GIF89a");
    window_->SetCaptureFolder(folder.path());
    EXPECT_EQ(WindowText(control(ids::folderBox)), folder.path());
    WaitForImageList();
    HWND list = control(ids::imageList);
    // Three entries: the .bmp and .png files, with d.gif left out by its extension.
    ASSERT_EQ(::SendMessageW(list, LB_GETCOUNT, 0, 0), 3) << "only *.jpg, *.bmp and *.png are listed";

    // The file is read off the window's thread; its picture arrives as a message.
    const auto click = [&](int index) {
        ::SendMessageW(list, LB_SETCURSEL, index, 0);
        ::SendMessageW(main(), WM_COMMAND, MAKEWPARAM(ids::imageList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        // WaitForPreview pumps until loading ends, so each click is complete before the checks
        // after it.
        WaitForPreview();
    };
    // Indices 0, 1 and 2 are taken to be a.bmp, b.bmp and c.png.
    click(0);
    EXPECT_EQ(window_->HeldPicture().width(), 6);
    EXPECT_EQ(window_->HeldPicture().height(), 3);
    Pixels shown = ClientAreaAsPainted(control(ids::preview));
    EXPECT_EQ(shown.at(shown.width / 4, shown.height / 2), kRed);
    EXPECT_EQ(shown.at(shown.width * 3 / 4, shown.height / 2), kBlue);

    click(1);
    // An unreadable file keeps the earlier picture held and adds a notice naming the file.
    EXPECT_EQ(window_->HeldPicture().width(), 6) << "the earlier picture stays";
    const std::wstring& notice = PreviewBox::From(control(ids::preview)).notice();
    EXPECT_NE(notice.find(L"b.bmp"), std::wstring::npos) << NarrowUtf8(notice);
    EXPECT_GT(notice.size(), std::wstring(L"b.bmp: ").size()) << "a reason follows the name";
    click(2);
    EXPECT_EQ(window_->HeldPicture().width(), 6) << "an empty PNG leaves the picture too";
    EXPECT_NE(PreviewBox::From(control(ids::preview)).notice().find(L"c.png"), std::wstring::npos);

    window_->ShowPicture(FilledPicture(2, 2, kBlue));
    // Showing a new picture clears any notice.
    EXPECT_EQ(PreviewBox::From(control(ids::preview)).notice(), L"") << "a new picture replaces the notice";
}


}  // namespace
}  // namespace pixgrab::window_testing
