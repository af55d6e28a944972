// The image list in the running program: it follows its folder as other programs add, rename and
// delete files there, the chosen capture staying chosen; its actions reach the desktop's opener,
// Explorer, the clipboard and the Recycle Bin; a language file from before its texts still works.
// The other programs are the Linux desktop's shell and Windows' own cmd.exe.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "e2e/desktop_input.h"
#include "e2e/desktop_opener.h"
#include "e2e/language_file_edits.h"
#include "e2e/program_fixture.h"
#include "support/message_box.h"
#include "support/temp_folder.h"
#include "support/unix_bridge.h"
#include "support/window_probes.h"
#include "win32/text.h"

namespace pixgrab::e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Names = std::vector<std::wstring>;

// Long enough for a slow machine; the benches measure how quick it really is.
constexpr seconds kFollowWait{15};

class ListEndToEnd : public ProgramTest {
protected:
    void SetUp() override {}

    void Start(const Names& files, const ProgramCopy::Options& options = {}) {
        for (const std::wstring& name : files) WriteFileBytes(folder_ / name, "not shown, only listed");
        StartProgram(options, folder_.path());
        list_ = Control(ids::imageList);
        ASSERT_NE(list_, nullptr);
        Names sorted = files;  // plain lower-case names: the list's order is the ordinal one
        std::sort(sorted.begin(), sorted.end());
        ASSERT_TRUE(WaitUntilListed(sorted)) << "the folder was not listed";
    }

    bool WaitUntilListed(const Names& expected) {
        return WaitUntil([&] { return ListBoxItems(list_) == expected; }, kFollowWait);
    }
    std::wstring Chosen() const {
        const LRESULT index = ::SendMessageW(list_, LB_GETCURSEL, 0, 0);
        const Names items = ListBoxItems(list_);
        return index >= 0 && static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)] : L"";
    }
    // A click on the entry, as the list box tells the window of it.
    void Click(const std::wstring& name) {
        const Names items = ListBoxItems(list_);
        const auto found = std::find(items.begin(), items.end(), name);
        ASSERT_NE(found, items.end()) << NarrowUtf8(name) << " is not listed";
        ::SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(found - items.begin()), 0);
        ::SendMessageW(main_, WM_COMMAND, MAKEWPARAM(ids::imageList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list_));
    }
    // The middle of the entry on the screen.
    POINT OnScreen(const std::wstring& name) const {
        const Names items = ListBoxItems(list_);
        const LONG index = static_cast<LONG>(std::find(items.begin(), items.end(), name) - items.begin());
        const LONG top = static_cast<LONG>(::SendMessageW(list_, LB_GETTOPINDEX, 0, 0));
        const LONG height = static_cast<LONG>(::SendMessageW(list_, LB_GETITEMHEIGHT, 0, 0));
        POINT point{10, (index - top) * height + height / 2};
        ::ClientToScreen(list_, &point);
        return point;
    }
    // The right button on the entry, then keys into the menu it opens.
    void ChooseFromItsMenu(const std::wstring& name, const std::wstring& keys) {
        ASSERT_EQ(PointerAt(OnScreen(name), L"sleep 0.3 click 3"), 0);
        ASSERT_TRUE(WaitUntil([&] { return program_->FindWindowOfClass(L"#32768") != nullptr; }, seconds(10)))
            << "no menu";
        EXPECT_EQ(Chosen(), name) << "the right button chooses the capture";
        // The menu belongs to the window the right button made active, which keeps the keyboard.
        ASSERT_EQ(RunUnixCommand(L"xdotool key --delay 100 " + keys), 0);
        ASSERT_TRUE(WaitUntil([&] { return program_->FindWindowOfClass(L"#32768") == nullptr; }, seconds(10)))
            << "the menu stayed open";
    }
    // Runs a shell command line in the folder, on the Linux side.
    void InFolderFromLinux(const std::wstring& commands) {
        const std::optional<std::wstring> folder = QuotedUnixPath(folder_.path());
        ASSERT_TRUE(folder.has_value()) << "not under Wine";
        ASSERT_EQ(RunUnixCommand(L"cd " + *folder + L" && " + commands), 0) << NarrowUtf8(commands);
    }
    // Runs a command line of Windows' cmd.exe, another Windows program, to its end.
    void FromCmd(const std::wstring& commands) {
        const FinishedRun run = RunToEnd(L"cmd.exe /c " + commands, seconds(30));
        ASSERT_TRUE(run.ended && run.exitCode == 0) << run.output;
    }

    TempFolder folder_{L"vpg-list"};
    HWND list_ = nullptr;
};

TEST_F(ListEndToEnd, FilesOtherProgramsAddRenameAndDeleteComeAndGoWhileTheChoiceStays) {
    ASSERT_NO_FATAL_FAILURE(Start({L"b.bmp", L"d.jpg", L"f.bmp"}));
    Click(L"d.jpg");
    ASSERT_EQ(Chosen(), L"d.jpg");

    InFolderFromLinux(L"printf x > a.jpg && printf x > c.bmp && mv b.bmp e.bmp && rm f.bmp && printf x > note.txt && "
                      L"mkdir g.jpg");
    EXPECT_TRUE(WaitUntilListed({L"a.jpg", L"c.bmp", L"d.jpg", L"e.bmp"})) << ListBoxItems(list_).size();
    EXPECT_EQ(Chosen(), L"d.jpg");

    FromCmd(L"ren \"" + folder_.path() + L"\\c.bmp\" h.bmp && copy \"" + folder_.path() + L"\\a.jpg\" \"" +
            folder_.path() + L"\\0.jpg\" && del \"" + folder_.path() + L"\\a.jpg\"");
    EXPECT_TRUE(WaitUntilListed({L"0.jpg", L"d.jpg", L"e.bmp", L"h.bmp"})) << ListBoxItems(list_).size();
    EXPECT_EQ(Chosen(), L"d.jpg");

    // The chosen capture renamed by another program: the choice follows it.
    InFolderFromLinux(L"mv d.jpg z.jpg");
    EXPECT_TRUE(WaitUntilListed({L"0.jpg", L"e.bmp", L"h.bmp", L"z.jpg"}));
    EXPECT_EQ(Chosen(), L"z.jpg");

    // A burst of a hundred files at once.
    InFolderFromLinux(L"for i in $(seq 100 199); do printf x > burst$i.jpg; done");
    EXPECT_TRUE(WaitUntil([&] { return ListBoxItems(list_).size() == 104; }, kFollowWait)) << ListBoxItems(list_).size();
    EXPECT_TRUE(IsResponsive(main_));
    EXPECT_EQ(Chosen(), L"z.jpg");
}

TEST_F(ListEndToEnd, ActionsReachTheDesktopsOpenerExplorerTheClipboardAndTheRecycleBin) {
    const OpenedLog log;
    if (!log.available()) GTEST_SKIP() << "PIXGRAB_OPENED_LOG is not set: run through scripts/run-tests";
    // A desktop has an image viewer; the test's prefix gets the browser bridge as one.
    const DocumentsOpenThroughTheBridge viewer(L".jpg", L"VexaPixgrabTestImage");
    const std::wstring trashed = L"del-" + std::to_wstring(::GetCurrentProcessId()) + L".jpg";
    ASSERT_NO_FATAL_FAILURE(Start({L"open.jpg", L"copy.jpg", trashed, L"show.jpg"}));

    // Enter on the chosen capture, through the program's own message loop.
    Click(L"open.jpg");
    ::PostMessageW(list_, WM_KEYDOWN, VK_RETURN, 1);
    const std::optional<std::string> opened = log.Line(0);
    ASSERT_TRUE(opened.has_value()) << "nothing reached the desktop's opener";
    EXPECT_EQ(LocalPath(*opened), UnixPathOf(folder_ / L"open.jpg")) << *opened;

    // Copy path, from the menu's command.
    Click(L"copy.jpg");
    ::PostMessageW(main_, WM_COMMAND, MAKEWPARAM(ids::copyCapturePath, 0), 0);
    EXPECT_TRUE(WaitUntil([&] { return ClipboardText() == folder_ / L"copy.jpg"; }, seconds(10)));
    EXPECT_TRUE(HoldsFor([&] { return ListBoxItems(list_).size() == 4; }, milliseconds(1500)))
        << "the copied path was taken for a capture";

    // Show in folder, from the right button's menu: Explorer opens the folder.
    const std::wstring folderName = folder_.path().substr(folder_.path().find_last_of(L'\\') + 1);
    ChooseFromItsMenu(L"show.jpg", L"Down Down Return");
    HWND explorer = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (explorer = ::FindWindowW(nullptr, folderName.c_str())) != nullptr; }, seconds(20)))
        << "no Explorer window on " << NarrowUtf8(folderName);
    if (explorer) ::PostMessageW(explorer, WM_CLOSE, 0, 0);

    // Delete, the menu's last entry: into the desktop's trash, out of the list and the folder.
    ChooseFromItsMenu(trashed, L"Up Return");
    EXPECT_TRUE(WaitUntilListed({L"copy.jpg", L"open.jpg", L"show.jpg"}));
    EXPECT_FALSE(PathExists(folder_ / trashed));
    const std::wstring trash = L"${XDG_DATA_HOME:-$HOME/.local/share}/Trash/";
    EXPECT_EQ(RunUnixCommand(L"test -f " + trash + L"files/" + trashed), 0) << "not in the Recycle Bin";
    RunUnixCommand(L"rm -f " + trash + L"files/" + trashed + L" " + trash + L"info/" + trashed + L".trashinfo");

    EXPECT_FALSE(FindMessageBox(*program_).has_value()) << "an action opened a box";
    EXPECT_TRUE(IsResponsive(main_));
}

TEST_F(ListEndToEnd, ALanguageFileWithoutTheListsTextsStillWorks) {
    std::string file = ShippedLanguageFile();
    for (const char* key : {"menu12=", "menu13=", "menu14=", "menu15=", "error03=", "error04=", "error05=", "error06=",
                            "error07="}) {
        file = WithLine(file, key, std::nullopt);
    }
    ASSERT_NO_FATAL_FAILURE(Start({L"a.jpg", L"b.jpg"}, {.languageFile = file}));
    EXPECT_FALSE(FindMessageBox(*program_).has_value()) << "the language file error";

    Click(L"b.jpg");
    ::PostMessageW(main_, WM_COMMAND, MAKEWPARAM(ids::copyCapturePath, 0), 0);
    EXPECT_TRUE(WaitUntil([&] { return ClipboardText() == folder_ / L"b.jpg"; }, seconds(10)));
    // A capture gone before its action: the message is the built-in one, and the program goes on.
    Click(L"a.jpg");
    ASSERT_TRUE(::DeleteFileW((folder_ / L"a.jpg").c_str()));
    ::PostMessageW(main_, WM_COMMAND, MAKEWPARAM(ids::openCapture, 0), 0);
    EXPECT_TRUE(WaitUntilListed({L"b.jpg"}));
    EXPECT_FALSE(program_->HasExited());
    EXPECT_TRUE(IsResponsive(main_));
    EXPECT_FALSE(FindMessageBox(*program_).has_value());
}

}  // namespace
}  // namespace pixgrab::e2e
