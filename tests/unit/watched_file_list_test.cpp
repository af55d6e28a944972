// The file list that follows its folder: read on another thread and filled when ready, changed a
// name at a time as the folder changes, a file the program wrote put in its place without a read,
// and nothing more once stopped. The folder's changes here are this process's own; the
// end-to-end tests make them from another program.

#include "ui/watched_file_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_folder.h"
#include "support/wait.h"
#include "support/window_probes.h"
#include "win32/handles.h"

namespace pixgrab {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::PumpUntil;
using Names = std::vector<std::wstring>;
// The one pattern given both to the list and to ListMatchingFiles, so the expected names are
// filtered the same way the list filters them; a .png is matched by neither.
constexpr wchar_t kPattern[] = L"*.jpg;*.bmp";

// A window that runs the tasks posted to it, holding a sorting list box.
class TaskWindow {
public:
    TaskWindow() {
        // The class is registered once per process through a function-local static, so each test's
        // TaskWindow reuses the same atom rather than registering the name again.
        static const ATOM windowClass = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                // Tasks handed to this window run only when its thread pumps messages, which is
                // why the tests wait with PumpUntil rather than sleeping.
                if (message == kWindowTaskMessage) {
                    WindowTasks::Run(lParam);
                    return 0;
                }
                return ::DefWindowProcW(window, message, wParam, lParam);
            };
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.lpszClassName = L"PixgrabWatchedListTestHost";
            return ::RegisterClassW(&wc);
        }();
        window_.reset(::CreateWindowExW(0, MAKEINTATOM(windowClass), L"watched list test", WS_OVERLAPPEDWINDOW, 0, 0,
                                        300, 300, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
        // LBS_SORT keeps the box in sorted order; ShowsTheFolder compares whole vectors, so it
        // relies on ListMatchingFiles giving names in that same order.
        box_ = ::CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_SORT | WS_VSCROLL, 0, 0,
                                 200, 200, window_.get(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
    }
    HWND window() const { return window_.get(); }
    HWND box() const { return box_; }

private:
    // Only the parent is owned here; the list box is its child, and Win32 destroys child windows
    // with their parent.
    UniqueWindow window_;
    HWND box_ = nullptr;
};

class WatchedFileListTest : public ::testing::Test {
protected:
    Names Items() const { return testing::ListBoxItems(host_.box()); }
    Names OnDisk() const { return ListMatchingFiles(folder_.path(), kPattern); }
    // Settled() is required as well as equal names, so a box that happens to match the disk
    // partway through a read does not count as shown.
    bool ShowsTheFolder() { return list_.Settled() && Items() == OnDisk(); }
    void WaitUntilShown() {
        // On timeout the counts shown and on disk are printed so a failure says how far apart they
        // were.
        EXPECT_TRUE(PumpUntil([&] { return ShowsTheFolder(); }, 10s)) << Items().size() << " shown, " << OnDisk().size()
                                                                        << " on disk";
    }
    // Names run from prefix plus 1000 upward, odd numbers ending in .bmp and even ones in .jpg, so
    // Make(3, L"n") writes n1000.jpg, n1001.bmp and n1002.jpg; starting at 1000 keeps every number
    // four digits for up to 9000 files, so text order matches number order.
    void Make(int count, const wchar_t* prefix) {
        for (int i = 0; i < count; ++i) folder_.Write(prefix + std::to_wstring(1000 + i) + (i % 2 ? L".bmp" : L".jpg"));
    }

    // Members are built in this order and destroyed in reverse, so list_ goes before the window
    // and folder it uses.
    testing::TempFolder folder_{L"pixgrab-watched"};
    TaskWindow host_;
    WatchedFileList list_{host_.box(), host_.window(), kPattern};
};

TEST_F(WatchedFileListTest, AFolderIsReadOnAnotherThreadAndShownWhenReady) {
    Make(300, L"n");
    folder_.Write(L"skip.png");
    list_.SetPath(folder_.path());
    // Right after SetPath the list must be unsettled and empty: the 300 names arrive only once
    // tasks are pumped.
    EXPECT_FALSE(list_.Settled()) << "nothing is read on the caller's thread";
    EXPECT_THAT(Items(), IsEmpty());
    WaitUntilShown();
    EXPECT_EQ(Items().size(), 300u);
    EXPECT_TRUE(list_.Watching());
}

TEST_F(WatchedFileListTest, NamesThatComeGoAndAreRenamedFollowKeepingTheSelection) {
    Make(40, L"n");
    list_.SetPath(folder_.path());
    WaitUntilShown();
    ASSERT_TRUE(list_.Select(L"n1020.jpg"));

    folder_.Write(L"a-first.jpg");
    folder_.Write(L"hidden.jpg");
    ::SetFileAttributesW((folder_ / L"hidden.jpg").c_str(), FILE_ATTRIBUTE_HIDDEN);
    ::CreateDirectoryW((folder_ / L"folder.jpg").c_str(), nullptr);
    ASSERT_TRUE(::DeleteFileW((folder_ / L"n1003.bmp").c_str()));
    // A rename to another matching name must show the new name; the rename to .txt below must drop
    // the old one; the directory named folder.jpg must never appear.
    ASSERT_TRUE(::MoveFileW((folder_ / L"n1010.jpg").c_str(), (folder_ / L"z-renamed.bmp").c_str()));
    ASSERT_TRUE(::MoveFileW((folder_ / L"n1011.bmp").c_str(), (folder_ / L"n1011.txt").c_str()));
    WaitUntilShown();
    EXPECT_EQ(list_.SelectedName(), L"n1020.jpg");
    EXPECT_EQ(Items().front(), L"a-first.jpg");
    EXPECT_EQ(Items().back(), L"z-renamed.bmp");

    // The chosen file renamed: the choice follows it.
    ASSERT_TRUE(::MoveFileW((folder_ / L"n1020.jpg").c_str(), (folder_ / L"chosen.jpg").c_str()));
    WaitUntilShown();
    EXPECT_EQ(list_.SelectedName(), L"chosen.jpg");
}

TEST_F(WatchedFileListTest, AFileTheProgramWroteTakesItsPlaceWithoutAReadOfTheFolder) {
    Make(10, L"n");
    list_.SetPath(folder_.path());
    WaitUntilShown();
    // A name no read of the folder would find: only the program's own word puts it there.
    list_.AddFile(folder_ / L"n1004x.jpg");
    // n1000.jpg to n1004.jpg fill places 0 to 4 in the sorted box, so the added name lands at 5,
    // just after n1004.jpg.
    EXPECT_EQ(Items()[5], L"n1004x.jpg");
    // A file in a subfolder and one in an unrelated folder are both refused, leaving the ten made
    // plus n1004x.jpg.
    list_.AddFile(folder_.path() + L"\\elsewhere\\other.jpg");
    list_.AddFile(L"C:\\other folder\\n1004y.jpg");
    EXPECT_EQ(Items().size(), 11u) << "files of other folders stay out";
}

TEST_F(WatchedFileListTest, ChangesMadeWhileTheFolderIsReadAreNotLost) {
    Make(200, L"n");
    list_.SetPath(folder_.path());
    // The write and delete come right after SetPath, while the 200-file read may still be running;
    // the end state must still equal the disk.
    folder_.Write(L"during-the-read.jpg");
    ASSERT_TRUE(::DeleteFileW((folder_ / L"n1000.jpg").c_str()));
    WaitUntilShown();
}

TEST_F(WatchedFileListTest, AnotherFolderChosenMeanwhileIsTheOneShown) {
    Make(200, L"n");
    testing::TempFolder other(L"pixgrab-watched-other");
    other.Write(L"only.bmp");
    list_.SetPath(folder_.path());
    list_.SetPath(other.path());
    EXPECT_TRUE(PumpUntil([&] { return list_.Settled(); }, 10s));
    // The first folder's read, or a change in it, never shows.
    folder_.Write(L"late.jpg");
    // The second SetPath wins: for 1.5 seconds the box must stay exactly only.bmp despite the
    // first folder's read and its new file.
    EXPECT_FALSE(PumpUntil([&] { return Items() != Names{L"only.bmp"}; }, 1500ms)) << Items().size();
}

TEST_F(WatchedFileListTest, AFolderTheFirstCaptureMakesIsWatchedFromThen) {
    const std::wstring later = folder_ / L"made later";
    // A path with no folder behind it settles empty and unwatched.
    list_.SetPath(later);
    EXPECT_TRUE(PumpUntil([&] { return list_.Settled(); }, 10s));
    EXPECT_THAT(Items(), IsEmpty());
    EXPECT_FALSE(list_.Watching());

    ASSERT_TRUE(::CreateDirectoryW(later.c_str(), nullptr));
    testing::WriteFileBytes(later + L"\\first.jpg", "x");
    // AddFile with a file in the now-made folder starts the watch, and second.jpg must then come
    // from the watch alone.
    list_.AddFile(later + L"\\first.jpg");
    EXPECT_TRUE(list_.Watching());
    testing::WriteFileBytes(later + L"\\second.jpg", "x");
    EXPECT_TRUE(PumpUntil([&] { return list_.Settled() && Items() == Names{L"first.jpg", L"second.jpg"}; }, 10s));
}

TEST_F(WatchedFileListTest, AStoppedListChangesNoMore) {
    Make(5, L"n");
    list_.SetPath(folder_.path());
    WaitUntilShown();
    // After Stop, neither a folder change nor AddFile may alter the five items.
    list_.Stop();
    folder_.Write(L"after.jpg");
    list_.AddFile(folder_ / L"after.jpg");
    EXPECT_FALSE(PumpUntil([&] { return Items().size() != 5; }, 1500ms));
}

// EditsFromChanges checks each added, renamed-to or modified name against the disk as it is at
// call time: a name gone again or not matching yields no Add, and a modified name yields Add if
// present or Remove if gone. Removed names need no check, a RenamedFrom followed by its RenamedTo
// becomes one Rename, and either half alone becomes a Remove or an Add.
TEST(EditsFromChanges, NamesAreAskedOfTheFolderAsItIsNow) {
    using Kind = FolderChange::Kind;
    using Edit = FileListEdit;
    testing::TempFolder folder(L"pixgrab-edits");
    folder.Write(L"here.jpg");
    folder.Write(L"renamed.jpg");
    folder.Write(L"other.txt");
    ::CreateDirectoryW((folder / L"dir.jpg").c_str(), nullptr);
    const NamePattern pattern(kPattern);
    struct Case {
        const char* name;
        std::vector<FolderChange> changes;
        std::vector<Edit> edits;
    };
    const Case cases[] = {
        {"AddedAndThere", {{Kind::Added, L"here.jpg"}}, {{Edit::Kind::Add, L"here.jpg", {}}}},
        {"AddedButGoneAgain", {{Kind::Added, L"gone.jpg"}}, {}},
        {"AddedOfOtherKind", {{Kind::Added, L"other.txt"}, {Kind::Added, L"dir.jpg"}}, {}},
        {"Removed", {{Kind::Removed, L"gone.jpg"}}, {{Edit::Kind::Remove, L"gone.jpg", {}}}},
        {"RenamedWithin", {{Kind::RenamedFrom, L"old.jpg"}, {Kind::RenamedTo, L"renamed.jpg"}},
         {{Edit::Kind::Rename, L"old.jpg", L"renamed.jpg"}}},
        {"RenamedToOtherKind", {{Kind::RenamedFrom, L"old.jpg"}, {Kind::RenamedTo, L"other.txt"}},
         {{Edit::Kind::Remove, L"old.jpg", {}}}},
        {"MovedAway", {{Kind::RenamedFrom, L"old.jpg"}}, {{Edit::Kind::Remove, L"old.jpg", {}}}},
        {"MovedIn", {{Kind::RenamedTo, L"renamed.jpg"}}, {{Edit::Kind::Add, L"renamed.jpg", {}}}},
        {"AttributesOfAListedFile", {{Kind::Modified, L"here.jpg"}}, {{Edit::Kind::Add, L"here.jpg", {}}}},
        {"AttributesOfAFileGone", {{Kind::Modified, L"gone.jpg"}}, {{Edit::Kind::Remove, L"gone.jpg", {}}}},
    };
    // Each case runs on its own, and its name is printed if its edits differ.
    for (const Case& c : cases) {
        EXPECT_EQ(EditsFromChanges(folder.path(), pattern, c.changes), c.edits) << c.name;
    }
}

}  // namespace
}  // namespace pixgrab
