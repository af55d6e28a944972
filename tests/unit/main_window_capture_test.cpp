// The main window in this process with capture on, saving into a folder of the test's own: what
// the notifications and the tick take, and what Stop and Start change.

#include "app/main_window.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "app/main_ids.h"
#include "support/clipboard.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "support/wait.h"

namespace pixgrab {
namespace {

using namespace std::chrono_literals;
using testing::FilesIn;
using testing::PumpUntil;
using testing::TempFolder;

class MainWindowCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::EmptyClipboardForTest();
        window_ = MainWindow::Create(::GetModuleHandleW(nullptr));
        window_->SetCaptureFolder(folder_.path());
    }
    void TearDown() override {
        window_.reset();
        MSG quit;
        while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    size_t Captures() const { return FilesIn(folder_.path(), L"*.jpg").size(); }
    void Command(UINT id) { ::SendMessageW(window_->hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    TempFolder folder_;
    std::unique_ptr<MainWindow> window_;
};

// A picture from a source that announces nothing is still taken, by the 3-second tick.
TEST_F(MainWindowCaptureTest, TheTickTakesWhatNoNotificationAnnounced) {
    ASSERT_TRUE(::RemoveClipboardFormatListener(window_->hwnd())) << "the window was not listening";
    testing::PutPictureOnClipboard(testing::SeededPicture(40, 30, 1));
    ASSERT_TRUE(PumpUntil([&] { return Captures() == 1; }, 15s)) << "the tick did not take it";
    EXPECT_TRUE(PumpUntil([] { return !testing::ClipboardHoldsPicture(); }, 5s)) << "emptied once saved";
}

TEST_F(MainWindowCaptureTest, StopTurnsOffNotificationsAndTickAndStartTurnsThemBackOn) {
    Command(ids::stopCapture);
    ASSERT_FALSE(window_->IsCaptureOn());
    testing::PutPictureOnClipboard(testing::SeededPicture(40, 30, 2));
    EXPECT_FALSE(PumpUntil([&] { return Captures() > 0; }, 4s)) << "taken while stopped";
    EXPECT_TRUE(testing::ClipboardHoldsPicture());

    Command(ids::startCapture);  // empties the clipboard: what was copied while stopped is not saved
    testing::PutPictureOnClipboard(testing::SeededPicture(40, 30, 3));
    ASSERT_TRUE(PumpUntil([&] { return Captures() == 1; }, 15s));
    EXPECT_TRUE(PumpUntil([&] { return window_->IsCaptureIdle(); }, 5s));
}

}  // namespace
}  // namespace pixgrab
