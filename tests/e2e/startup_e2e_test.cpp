// Start-up and the capture switch in the real program: the stored capture folder shown as stored
// and used, whether or not it exists yet; nothing copied before the start or while capture is
// stopped is ever saved.

#include <algorithm>

#include "e2e/program_fixture.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "support/window_probes.h"
#include "win32/text.h"

namespace pixgrab::e2e {
namespace {

// Ticks come every 3 s; this is more than one on a slow machine, and not a timing assertion.
constexpr std::chrono::milliseconds kMoreThanOneTick{4500};

bool HoldsACapture(const std::wstring& folder) {
    const std::vector<std::wstring> files = FilesIn(folder);
    return std::any_of(files.begin(), files.end(), [](const std::wstring& name) {
        return name.size() > 4 && name.compare(name.size() - 4, 4, L".jpg") == 0;
    });
}

struct StoredFolder {
    const char* name;
    const wchar_t* path;  // under a temp folder of the test's own, without a trailing backslash
    bool exists;
};

class StoredFolderEndToEnd : public ::testing::TestWithParam<StoredFolder> {
protected:
    SettingGuard setting_;
};

TEST_P(StoredFolderEndToEnd, IsShownAsStoredListedAndCapturedInto) {
    TempFolder base(L"vpg-setting");
    const std::wstring folder = base.path() + L"\\" + GetParam().path;
    if (GetParam().exists) {
        ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
        WriteFileBytes(folder + L"\\antes.bmp", "an earlier capture");
    }
    setting_.Set(folder);
    EmptyClipboardForTest();
    ProgramCopy copy;
    RunningProgram program(copy.exe());
    HWND main = program.WaitForWindow(MainWindow::kClassName);
    ASSERT_NE(main, nullptr) << "the main window did not appear";

    EXPECT_EQ(WindowText(FindControl(main, ids::folderBox)), folder) << "no backslash added, nothing changed";
    // Read on another thread: listed when ready.
    const std::vector<std::wstring> listed =
        GetParam().exists ? std::vector<std::wstring>{L"antes.bmp"} : std::vector<std::wstring>{};
    EXPECT_TRUE(WaitUntil([&] { return ListBoxItems(FindControl(main, ids::imageList)) == listed; },
                          std::chrono::seconds(15)));
    EXPECT_EQ(PathExists(folder), GetParam().exists) << "start-up leaves the folder as it was";

    PutPictureOnClipboard(SeededPicture(80, 60, 3));
    ASSERT_TRUE(WaitUntil([&] { return HoldsACapture(folder); }, kCaptureWait)) << "no capture in the stored folder";
    // The list follows the folder, the one that was only now made included.
    EXPECT_TRUE(WaitUntil([&] { return ListBoxItems(FindControl(main, ids::imageList)) == FilesIn(folder); },
                          std::chrono::seconds(5)));
    EXPECT_FALSE(PathExists(copy.defaultCaptureFolder())) << "nothing goes to the default folder";
    EXPECT_EQ(setting_.Get(), std::optional<std::wstring>(folder)) << "start-up never writes the setting";
}

INSTANTIATE_TEST_SUITE_P(Folders, StoredFolderEndToEnd,
                         ::testing::Values(StoredFolder{"Plain", L"capturas", true},
                                           StoredFolder{"NonLatin", L"Capturas 画面 Ёж", true},
                                           StoredFolder{"NotYetMade", L"falta\\Capturas 画面 Ёж", false}),
                         [](const ::testing::TestParamInfo<StoredFolder>& info) { return std::string(info.param.name); });

TEST(StartUpEndToEnd, APictureCopiedBeforeTheStartIsNeverSaved) {
    SettingGuard setting;
    setting.Clear();
    PutPictureOnClipboard(SeededPicture(50, 40, 5));
    ASSERT_TRUE(ClipboardHoldsPicture());
    ProgramCopy copy;
    RunningProgram program(copy.exe());
    HWND main = program.WaitForWindow(MainWindow::kClassName);
    ASSERT_NE(main, nullptr) << "the main window did not appear";
    EXPECT_FALSE(ClipboardHoldsAnything()) << "the clipboard is emptied as the window is made";

    ::Sleep(2 * static_cast<DWORD>(kMoreThanOneTick.count()));  // two ticks and more
    EXPECT_FALSE(HoldsACapture(copy.defaultCaptureFolder()));

    // Capture was on all along: the next picture is taken.
    PutPictureOnClipboard(SeededPicture(50, 40, 6));
    EXPECT_TRUE(WaitUntil([&] { return HoldsACapture(copy.defaultCaptureFolder()); }, kCaptureWait));
}

using CaptureSwitchEndToEnd = ProgramTest;

TEST_F(CaptureSwitchEndToEnd, StopLeavesPicturesOnTheClipboardAndStartThrowsThemAway) {
    // The menu entries' commands, as choosing them sends them.
    const auto command = [&](UINT id) { ::SendMessageW(main_, WM_COMMAND, MAKEWPARAM(id, 0), 0); };

    command(ids::stopCapture);
    PutPictureOnClipboard(SeededPicture(40, 30, 8));
    ::Sleep(static_cast<DWORD>(kMoreThanOneTick.count()));
    EXPECT_TRUE(Captures().empty()) << "captured while stopped";
    EXPECT_TRUE(ClipboardHoldsPicture()) << "the picture stays for the user";

    command(ids::startCapture);
    EXPECT_FALSE(ClipboardHoldsAnything()) << "Start empties the clipboard before the timer runs";
    ::Sleep(static_cast<DWORD>(kMoreThanOneTick.count()));
    EXPECT_TRUE(Captures().empty()) << "the picture copied while stopped was saved";

    // And capture is on again.
    PutPictureOnClipboard(SeededPicture(40, 30, 9));
    EXPECT_TRUE(WaitForCaptures(1));
}

}  // namespace
}  // namespace pixgrab::e2e
