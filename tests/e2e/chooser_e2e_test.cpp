// The folder chooser in the real program: what it accepts becomes the capture folder at once and
// at the next start.

#include "dialogs/chooser_ids.h"
#include "dialogs/folder_chooser.h"
#include "e2e/program_fixture.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "support/window_probes.h"

namespace pixgrab::e2e {
namespace {

class ChooserEndToEnd : public ProgramTest {
protected:
    HWND OpenChooser() {
        ::PostMessageW(Control(ids::browseButton), BM_CLICK, 0, 0);
        return program_->WaitForWindow(kFolderChooserClassName, std::chrono::seconds(10));
    }
    static HWND Item(HWND dialog, UINT id) { return ::GetDlgItem(dialog, static_cast<int>(id)); }
    static void Press(HWND dialog, UINT id) { ::PostMessageW(Item(dialog, id), BM_CLICK, 0, 0); }
    bool WaitClosed(HWND dialog) {
        return WaitUntil([&] { return !::IsWindow(dialog); }, std::chrono::seconds(10));
    }
    // The program was started from the test's own folder, so that is its current directory.
    static std::wstring TestCurrentDirectory() {
        wchar_t folder[MAX_PATH];
        ::GetCurrentDirectoryW(MAX_PATH, folder);
        return folder;
    }
};

TEST_F(ChooserEndToEnd, CancelAndCloseChangeNothing) {
    const std::wstring before = WindowText(Control(ids::folderBox));
    HWND dialog = OpenChooser();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(::IsWindowEnabled(main_)) << "modal over the main window";
    Press(dialog, chooser_ids::cancelButton);
    ASSERT_TRUE(WaitClosed(dialog));
    dialog = OpenChooser();
    ASSERT_NE(dialog, nullptr);
    ::PostMessageW(dialog, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitClosed(dialog));
    EXPECT_EQ(WindowText(Control(ids::folderBox)), before);
    EXPECT_FALSE(setting_.Get().has_value());
    EXPECT_TRUE(::IsWindowEnabled(main_));
}

TEST_F(ChooserEndToEnd, AcceptedSubfolderIsUsedStoredAndShownAtTheNextStart) {
    // Start from the program's current directory, open a subfolder made for the test, accept.
    const TempFolder subfolder(L"vpg-chooser", TestCurrentDirectory());
    const std::wstring chosen = subfolder.path();

    HWND dialog = OpenChooser();
    ASSERT_NE(dialog, nullptr);
    HWND list = Item(dialog, chooser_ids::folderList);
    const std::wstring name = chosen.substr(chosen.find_last_of(L'\\') + 1);
    LRESULT index = LB_ERR;
    const LRESULT count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[MAX_PATH] = {};
        if (::SendMessageW(list, LB_GETTEXTLEN, i, 0) < MAX_PATH) ::SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        if (std::wstring(text).find(name) != std::wstring::npos) index = i;
    }
    ASSERT_NE(index, LB_ERR) << "the new subfolder is listed";
    ::SendMessageW(list, LB_SETCURSEL, index, 0);
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(chooser_ids::folderList, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
    ::Sleep(500);
    Press(dialog, chooser_ids::acceptButton);
    ASSERT_TRUE(WaitClosed(dialog));

    EXPECT_EQ(WindowText(Control(ids::folderBox)), chosen) << "no trailing backslash";
    EXPECT_EQ(setting_.Get(), std::optional<std::wstring>(chosen));

    PutPictureOnClipboard(SeededPicture(32, 32, 9));
    ASSERT_TRUE(WaitUntil([&] { return FilesIn(chosen).size() == 1; }, kCaptureWait)) << "the next capture lands there";
    HWND list2 = Control(ids::imageList);
    EXPECT_TRUE(WaitUntil([&] { return ::SendMessageW(list2, LB_GETCOUNT, 0, 0) == 1; }, std::chrono::seconds(5)));

    // A restart shows the stored folder.
    ::PostMessageW(main_, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program_->WaitForExit(std::chrono::seconds(10)));
    program_ = std::make_unique<RunningProgram>(copy_->exe());
    main_ = program_->WaitForWindow(MainWindow::kClassName);
    ASSERT_NE(main_, nullptr);
    EXPECT_EQ(WindowText(Control(ids::folderBox)), chosen);
}

}  // namespace
}  // namespace pixgrab::e2e
