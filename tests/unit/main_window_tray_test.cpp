// The main window's capture failures seen from the tray: while the window is hidden there, each
// failure the band shows also goes up as a balloon over the icon, once; none while the window is
// shown; the capture that clears the band takes the balloon away, so the next failure is told
// again; a click on the balloon brings the window back. The icon is the real shell's; the
// balloons are recorded on their way to it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_ids.h"
#include "tray/tray_record.h"
#include "ui/preview_box.h"
#include "unit/main_window_fixture.h"

namespace pixgrab::window_testing {
namespace {

using namespace std::chrono_literals;

class MainWindowTrayTest : public MainWindowTest {
protected:
    void MinimiseToTray() {
        window_->Show(SW_SHOW);
        ::SendMessageW(main(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindowVisible(main()); }, 10s)) << "the window did not go to the tray";
    }

    // The balloon texts sent so far, an empty one for each balloon taken away.
    std::vector<std::wstring> Balloons() const {
        std::vector<std::wstring> texts;
        for (const BalloonCall& call : BalloonCalls()) texts.push_back(call.record.szInfo);
        return texts;
    }
};

TEST_F(MainWindowTrayTest, EachFailureWhileInTheTrayIsOneBalloonAndNoneWhileShown) {
    window_->Show(SW_SHOW);
    window_->ShowCaptureFailure(L"failure while shown");
    EXPECT_EQ(PreviewBox::From(control(ids::preview)).notice(), L"failure while shown");
    window_->ClearCaptureFailure();
    EXPECT_TRUE(Balloons().empty()) << "the band is in view: no balloon";

    MinimiseToTray();
    window_->ShowCaptureFailure(L"folder A cannot be written");
    window_->ShowCaptureFailure(L"folder A cannot be written");  // the same failure again
    window_->ShowCaptureFailure(L"no encoder");
    EXPECT_EQ(Balloons(), (std::vector<std::wstring>{L"folder A cannot be written", L"no encoder"}));
    EXPECT_EQ(PreviewBox::From(control(ids::preview)).notice(), L"no encoder") << "the band shows it too";
    for (const BalloonCall& call : BalloonCalls()) {
        EXPECT_EQ(call.message, static_cast<DWORD>(NIM_MODIFY));
        EXPECT_EQ(call.record.hWnd, main());
        EXPECT_EQ(call.record.uID, kTrayIconId);
        EXPECT_STREQ(call.record.szInfoTitle, L"Vexa Pixgrab");
    }

    // The capture that clears the band ends the failure: the balloon goes, and the same failure
    // coming back later is told again.
    window_->ClearCaptureFailure();
    window_->ShowCaptureFailure(L"no encoder");
    EXPECT_EQ(Balloons(), (std::vector<std::wstring>{L"folder A cannot be written", L"no encoder", L"", L"no encoder"}));
}

TEST_F(MainWindowTrayTest, AClickOnTheBalloonBringsTheWindowBack) {
    MinimiseToTray();
    window_->ShowCaptureFailure(L"folder A cannot be written");
    ASSERT_EQ(Balloons().size(), 1u);

    // The shell's word for it, through the icon's own message.
    ::SendMessageW(main(), kTrayCallbackMessage, kTrayIconId, NIN_BALLOONUSERCLICK);
    EXPECT_TRUE(::IsWindowVisible(main()));
    EXPECT_FALSE(::IsIconic(main()));
    EXPECT_EQ(PreviewBox::From(control(ids::preview)).notice(), L"folder A cannot be written")
        << "the band still says it";

    // Shown again: a new failure is the band's alone.
    window_->ShowCaptureFailure(L"another failure");
    EXPECT_EQ(Balloons().size(), 1u);
}

}  // namespace
}  // namespace pixgrab::window_testing
