#include "ui/file_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/window_probes.h"
#include "win32/handles.h"

namespace pixgrab {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Names = std::vector<std::wstring>;

// A folder of the test's own, with the few changes these tests make in it.
class ListedFolder : public testing::TempFolder {
public:
    explicit ListedFolder(const std::wstring& hint = L"pixgrab-filelist") : TempFolder(hint) {}

    void Touch(const std::wstring& name) const { Write(name); }
    void MakeFolder(const std::wstring& name) const {
        EXPECT_TRUE(::CreateDirectoryW((*this / name).c_str(), nullptr)) << ::GetLastError();
    }
    void Remove(const std::wstring& name) const { EXPECT_TRUE(::DeleteFileW((*this / name).c_str())); }
};

TEST(ListMatchingFilesTest, ListsOnlyJpgAndBmpFilesInCaseInsensitiveOrder) {
    ListedFolder folder;
    for (const wchar_t* name :
         {L"e.Bmp", L"c.png", L"a.JPG", L"d.jpeg", L"f.jpg.txt", L"b.bmp", L"h.jpg_", L"jpg", L"i.jp", L"k.bmpx"})
        folder.Touch(name);
    folder.MakeFolder(L"g.jpg");

    // The capture folder reaches us with and without its trailing backslash, or with a slash.
    for (const std::wstring& path : {folder.path(), folder.path() + L"\\", folder.path() + L"/"}) {
        SCOPED_TRACE(::testing::Message() << "folder spelt as: " << path);
        EXPECT_THAT(ListMatchingFiles(path, L"*.jpg;*.bmp"), ElementsAre(L"a.JPG", L"b.bmp", L"e.Bmp"));
    }
}

TEST(ListMatchingFilesTest, OrdersByNameIgnoringCase) {
    ListedFolder folder;
    for (const wchar_t* name : {L"c.JPG", L"B.jpg", L"a.bmp", L"A2.jpg"}) folder.Touch(name);
    // An ordinal order would put the capitals first: A2, B, a, c.
    EXPECT_THAT(ListMatchingFiles(folder.path(), L"*.jpg;*.bmp"), ElementsAre(L"a.bmp", L"A2.jpg", L"B.jpg", L"c.JPG"));
}

TEST(ListMatchingFilesTest, PatternsAreWildcardsSeparatedBySemicolons) {
    ListedFolder folder;
    for (const wchar_t* name : {L"a.jpg", L"ab.jpg", L"b.BMP", L"c.png", L"noext"}) folder.Touch(name);
    struct Case {
        const wchar_t* pattern;
        Names expected;
    };
    const Case cases[] = {
        {L"*.jpg", {L"a.jpg", L"ab.jpg"}},
        {L"*.BMP;*.PNG", {L"b.BMP", L"c.png"}},
        {L" *.jpg ; *.bmp ", {L"a.jpg", L"ab.jpg", L"b.BMP"}},
        {L"?.jpg", {L"a.jpg"}},
        {L"a*", {L"a.jpg", L"ab.jpg"}},
        {L"*", {L"a.jpg", L"ab.jpg", L"b.BMP", L"c.png", L"noext"}},
        {L"*.gif", {}},
        {L";;", {}},
        {L"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pattern: \"" << c.pattern << "\"");
        EXPECT_EQ(ListMatchingFiles(folder.path(), c.pattern), c.expected);
    }
}

TEST(ListMatchingFilesTest, MissingOrInvalidFolderGivesEmptyList) {
    ListedFolder folder;
    folder.Touch(L"plain.jpg");
    EXPECT_THAT(ListMatchingFiles(folder / L"does-not-exist", L"*.jpg;*.bmp"), IsEmpty());
    EXPECT_THAT(ListMatchingFiles(folder / L"plain.jpg", L"*.jpg;*.bmp"), IsEmpty());
    EXPECT_THAT(ListMatchingFiles(L"", L"*.jpg;*.bmp"), IsEmpty());
    EXPECT_THAT(ListMatchingFiles(folder.path(), L"*.bmp"), IsEmpty());  // exists, nothing matches
}

TEST(ListMatchingFilesTest, NonLatinFolderAndFileNames) {
    ListedFolder folder(L"pixgrab-\u0421\u043d\u0438\u043c\u043a\u0438-\u753b\u50cf");
    for (const wchar_t* name :
         {L"\u0444\u043e\u0442\u043e.jpg", L"\u5199\u771f.BMP", L"\u0391\u0392\u0393.txt", L"\u00e9t\u00e9.JPG"})
        folder.Touch(name);
    const Names names = ListMatchingFiles(folder.path(), L"*.jpg;*.bmp");
    EXPECT_THAT(names, ::testing::UnorderedElementsAre(L"\u0444\u043e\u0442\u043e.jpg", L"\u5199\u771f.BMP",
                                                     L"\u00e9t\u00e9.JPG"));
}

TEST(ListMatchingFilesTest, HiddenFilesAreLeftOutLikeTheClassicFileListBox) {
    ListedFolder folder;
    folder.Touch(L"shown.jpg");
    folder.Touch(L"hidden.jpg");
    ::SetFileAttributesW((folder / L"hidden.jpg").c_str(), FILE_ATTRIBUTE_HIDDEN);
    if (!(::GetFileAttributesW((folder / L"hidden.jpg").c_str()) & FILE_ATTRIBUTE_HIDDEN))
        GTEST_SKIP() << "this file system keeps no hidden attribute";
    EXPECT_THAT(ListMatchingFiles(folder.path(), L"*.jpg"), ElementsAre(L"shown.jpg"));
}

// A top-level window (never shown) holding a list box, counting the selection notifications the
// list box sends to it.
class ListBoxHost {
public:
    explicit ListBoxHost(DWORD extraStyle) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &ListBoxHost::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kClass;
        ::RegisterClassW(&wc);  // a second registration fails harmlessly
        parent_.reset(::CreateWindowExW(0, kClass, L"file list test", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr,
                                        nullptr, wc.hInstance, this));
        box_ = ::CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | extraStyle, 0, 0,
                                 200, 120, parent_.get(), nullptr, wc.hInstance, nullptr);
    }
    HWND box() const { return box_; }
    int selectionNotifications() const { return notifications_; }

    Names Items() const { return testing::ListBoxItems(box_); }
    int TopIndex() const { return static_cast<int>(::SendMessageW(box_, LB_GETTOPINDEX, 0, 0)); }

private:
    static constexpr const wchar_t* kClass = L"PixgrabFileListTestHost";

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        } else if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE) {
            if (auto* self = reinterpret_cast<ListBoxHost*>(::GetWindowLongPtrW(window, GWLP_USERDATA)))
                ++self->notifications_;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    UniqueWindow parent_;
    HWND box_ = nullptr;  // destroyed with its parent
    int notifications_ = 0;
};

// The list box may or may not sort by itself; the result must be the same.
class FileListTest : public ::testing::TestWithParam<DWORD> {
protected:
    void SetUp() override { ASSERT_TRUE(host_.box()); }

    // Names that sort in creation order: "n000.jpg", "n001.bmp", ...
    void MakeCaptures(int count) {
        for (int i = 0; i < count; ++i) {
            wchar_t name[32];
            swprintf(name, 32, L"n%03d.%ls", i, i % 2 ? L"bmp" : L"jpg");
            folder_.Touch(name);
        }
    }

    ListedFolder folder_;
    ListBoxHost host_{GetParam()};
    FileList list_{host_.box(), L"*.jpg;*.bmp"};
};

TEST_P(FileListTest, ShowsTheFolderInNameOrderWithNothingSelected) {
    for (const wchar_t* name : {L"c.JPG", L"b.bmp", L"A.jpg", L"skip.png"}) folder_.Touch(name);
    list_.SetPath(folder_.path() + L"\\");
    EXPECT_EQ(list_.path(), folder_.path() + L"\\");
    EXPECT_THAT(host_.Items(), ElementsAre(L"A.jpg", L"b.bmp", L"c.JPG"));
    EXPECT_EQ(list_.SelectedName(), L"");
}

TEST_P(FileListTest, RefreshKeepsScrollPositionAndSelectedNameWithoutNotifying) {
    MakeCaptures(40);
    list_.SetPath(folder_.path());
    ASSERT_EQ(host_.Items().size(), 40u);
    // Scrolled away from the selection: re-selecting must not bring it back into view.
    ::SendMessageW(host_.box(), LB_SETCURSEL, 25, 0);
    ::SendMessageW(host_.box(), LB_SETTOPINDEX, 30, 0);
    ASSERT_EQ(host_.TopIndex(), 30);
    ASSERT_EQ(list_.SelectedName(), L"n025.bmp");

    // A new file that sorts first moves every name down by one; another goes away.
    folder_.Touch(L"a-first.jpg");
    folder_.Remove(L"n030.jpg");
    list_.Refresh();

    EXPECT_EQ(host_.Items(), ListMatchingFiles(folder_.path(), L"*.jpg;*.bmp"));
    EXPECT_EQ(host_.Items().front(), L"a-first.jpg");
    EXPECT_EQ(list_.SelectedName(), L"n025.bmp");
    EXPECT_EQ(::SendMessageW(host_.box(), LB_GETCURSEL, 0, 0), 26);
    EXPECT_EQ(host_.TopIndex(), 30);
    EXPECT_EQ(host_.selectionNotifications(), 0);
}

TEST_P(FileListTest, RefreshDropsTheSelectionWhenTheFileIsGone) {
    MakeCaptures(5);
    list_.SetPath(folder_.path());
    ::SendMessageW(host_.box(), LB_SETCURSEL, 2, 0);
    ASSERT_EQ(list_.SelectedName(), L"n002.jpg");
    folder_.Remove(L"n002.jpg");
    list_.Refresh();
    EXPECT_THAT(host_.Items(), ElementsAre(L"n000.jpg", L"n001.bmp", L"n003.bmp", L"n004.jpg"));
    EXPECT_EQ(list_.SelectedName(), L"");
    EXPECT_EQ(host_.selectionNotifications(), 0);
}

TEST_P(FileListTest, RefreshKeepsScrollPositionWithNothingSelected) {
    MakeCaptures(40);
    list_.SetPath(folder_.path());
    ::SendMessageW(host_.box(), LB_SETTOPINDEX, 12, 0);
    ASSERT_EQ(host_.TopIndex(), 12);
    list_.Refresh();
    EXPECT_EQ(host_.TopIndex(), 12);
    EXPECT_EQ(list_.SelectedName(), L"");
}

TEST_P(FileListTest, RefreshAfterManyChangesShowsTheFolderAsItIs) {
    MakeCaptures(40);
    list_.SetPath(folder_.path());
    ::SendMessageW(host_.box(), LB_SETCURSEL, 39, 0);
    for (int i = 0; i < 30; i += 2) folder_.Remove(L"n0" + std::to_wstring(10 + i) + L".jpg");
    for (int i = 0; i < 400; ++i) folder_.Touch(L"m" + std::to_wstring(i) + L".bmp");
    list_.Refresh();
    const Names expected = ListMatchingFiles(folder_.path(), L"*.jpg;*.bmp");
    ASSERT_EQ(expected.size(), 425u);
    EXPECT_EQ(host_.Items(), expected);
    EXPECT_EQ(list_.SelectedName(), L"n039.bmp");
    EXPECT_EQ(host_.selectionNotifications(), 0);
}

TEST_P(FileListTest, RefreshRepairsABoxChangedBehindItsBack) {
    MakeCaptures(5);
    list_.SetPath(folder_.path());
    ::SendMessageW(host_.box(), LB_INSERTSTRING, 2, reinterpret_cast<LPARAM>(L"stray.jpg"));
    list_.Refresh();
    EXPECT_THAT(host_.Items(), ElementsAre(L"n000.jpg", L"n001.bmp", L"n002.jpg", L"n003.bmp", L"n004.jpg"));
    ::SendMessageW(host_.box(), LB_RESETCONTENT, 0, 0);
    list_.Refresh();
    EXPECT_EQ(host_.Items().size(), 5u);
}

TEST_P(FileListTest, SetPathToAnotherFolderReadsItFromTheTop) {
    MakeCaptures(40);
    ListedFolder other;
    other.Touch(L"other.bmp");
    other.Touch(L"n010.bmp");  // same name as in the first folder: still not re-selected
    list_.SetPath(folder_.path());
    ::SendMessageW(host_.box(), LB_SETCURSEL, 10, 0);
    ::SendMessageW(host_.box(), LB_SETTOPINDEX, 8, 0);

    list_.SetPath(other.path());
    EXPECT_EQ(list_.path(), other.path());
    EXPECT_THAT(host_.Items(), ElementsAre(L"n010.bmp", L"other.bmp"));
    EXPECT_EQ(list_.SelectedName(), L"");
    EXPECT_EQ(host_.TopIndex(), 0);

    // Back to the first folder, spelt differently: the same folder, so a plain refresh.
    list_.SetPath(folder_.path());
    ::SendMessageW(host_.box(), LB_SETCURSEL, 30, 0);
    list_.SetPath(folder_.path() + L"\\");
    EXPECT_EQ(list_.SelectedName(), L"n030.jpg");
}

TEST_P(FileListTest, FolderThatVanishedEmptiesTheList) {
    auto gone = std::make_unique<ListedFolder>();
    gone->Touch(L"x.jpg");
    list_.SetPath(gone->path());
    ASSERT_EQ(host_.Items().size(), 1u);
    ::SendMessageW(host_.box(), LB_SETCURSEL, 0, 0);
    const std::wstring path = gone->path();
    gone.reset();
    list_.Refresh();
    EXPECT_THAT(host_.Items(), IsEmpty());
    EXPECT_EQ(list_.SelectedName(), L"");
    EXPECT_EQ(list_.path(), path);
}

// ---- Edits: names that come and go one at a time ---------------------------------------------

using Edit = FileListEdit;
using Kind = FileListEdit::Kind;

TEST_P(FileListTest, EditsPutNamesInTheirPlacesKeepingSelectionAndScrollWithoutNotifying) {
    MakeCaptures(40);
    list_.SetPath(folder_.path());
    ::SendMessageW(host_.box(), LB_SETCURSEL, 25, 0);
    ::SendMessageW(host_.box(), LB_SETTOPINDEX, 30, 0);
    ASSERT_EQ(list_.SelectedName(), L"n025.bmp");

    struct Case {
        const char* name;
        std::vector<Edit> edits;
        std::vector<std::wstring> added, removed;  // against the names before
    };
    const Case cases[] = {
        {"AddFirst", {{Kind::Add, L"a-first.JPG", {}}}, {L"a-first.JPG"}, {}},
        {"AddBetween", {{Kind::Add, L"n025x.jpg", {}}}, {L"n025x.jpg"}, {}},
        {"AddLast", {{Kind::Add, L"zz.bmp", {}}}, {L"zz.bmp"}, {}},
        {"AddTwiceOnce", {{Kind::Add, L"m.jpg", {}}, {Kind::Add, L"m.jpg", {}}}, {L"m.jpg"}, {}},
        {"AddOtherKindNever", {{Kind::Add, L"p.png", {}}, {Kind::Add, L"q.jpeg", {}}}, {}, {}},
        {"RemoveBeforeSelection", {{Kind::Remove, L"n003.bmp", {}}}, {}, {L"n003.bmp"}},
        {"RemoveUnknownNothing", {{Kind::Remove, L"never.jpg", {}}}, {}, {}},
        {"RenameOther", {{Kind::Rename, L"n010.jpg", L"a010.jpg"}}, {L"a010.jpg"}, {L"n010.jpg"}},
        {"RenameToOtherKindLeaves", {{Kind::Rename, L"n011.bmp", L"n011.txt"}}, {}, {L"n011.bmp"}},
        {"AddThenRemove", {{Kind::Add, L"brief.jpg", {}}, {Kind::Remove, L"brief.jpg", {}}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Names expected = host_.Items();
        for (const std::wstring& name : c.removed) expected.erase(std::find(expected.begin(), expected.end(), name));
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        expected = SortLikeListBox(expected);

        list_.Apply(c.edits);
        EXPECT_EQ(host_.Items(), expected);
        EXPECT_EQ(list_.names(), expected);
        EXPECT_EQ(list_.SelectedName(), L"n025.bmp");
        EXPECT_EQ(host_.TopIndex(), 30);
        EXPECT_EQ(host_.selectionNotifications(), 0);
    }
}

TEST_P(FileListTest, TheSelectionFollowsItsRenameAndLeavesWithItsFile) {
    MakeCaptures(5);
    list_.SetPath(folder_.path());
    ASSERT_TRUE(list_.Select(L"n002.jpg"));
    list_.Apply(std::vector<Edit>{{Kind::Rename, L"n002.jpg", L"renamed.jpg"}});
    EXPECT_EQ(list_.SelectedName(), L"renamed.jpg");
    EXPECT_THAT(host_.Items(), ElementsAre(L"n000.jpg", L"n001.bmp", L"n003.bmp", L"n004.jpg", L"renamed.jpg"));

    list_.Apply(std::vector<Edit>{{Kind::Remove, L"renamed.jpg", {}}});
    EXPECT_EQ(list_.SelectedName(), L"");
    EXPECT_FALSE(list_.Select(L"renamed.jpg"));
    EXPECT_EQ(host_.selectionNotifications(), 0);
}

TEST_P(FileListTest, AFillInSlicesHoldsTheFolderAndEditsFollowIt) {
    MakeCaptures(12);
    const Names names = ListMatchingFiles(folder_.path(), L"*.jpg;*.bmp");
    list_.SetPath(folder_.path());
    list_.Select(L"n005.bmp");

    ListedFolder other;
    list_.StartFill(other.path());
    EXPECT_EQ(list_.path(), other.path());
    EXPECT_THAT(host_.Items(), IsEmpty()) << "another folder empties the list at once";
    list_.Append(std::span(names).first(5));
    list_.Append(std::span(names).subspan(5));
    EXPECT_EQ(host_.Items(), names);
    EXPECT_EQ(list_.SelectedName(), L"");

    list_.Apply(std::vector<Edit>{{Kind::Add, L"n005x.jpg", {}}});
    EXPECT_EQ(host_.Items()[6], L"n005x.jpg");
}

TEST_P(FileListTest, ABoxChangedBehindItsBackIsReadAgainInsteadOfEdited) {
    MakeCaptures(3);
    list_.SetPath(folder_.path());
    ::SendMessageW(host_.box(), LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(L"stray.jpg"));
    folder_.Touch(L"late.jpg");
    list_.Apply(std::vector<Edit>{{Kind::Add, L"never-there.jpg", {}}});
    EXPECT_EQ(host_.Items(), ListMatchingFiles(folder_.path(), L"*.jpg;*.bmp"));
}

INSTANTIATE_TEST_SUITE_P(SortedAndUnsortedBox, FileListTest, ::testing::Values(DWORD{LBS_SORT}, DWORD{0}),
                         [](const auto& info) { return info.param ? "Sorted" : "Unsorted"; });

// Our order must be the list box's own, or a LBS_SORT box and the appended names would disagree.
TEST(ListMatchingFilesTest, OrderIsTheSortingListBoxOrder) {
    ListedFolder folder;
    const Names names = {L"6122026_14305.jpg", L"6122026_1430.bmp", L"10122026_9.jpg", L"1112026_12345.bmp",
                         L"a b.jpg",           L"a-b.jpg",          L"ab.jpg",         L"a_b.bmp",
                         L"\u00c9t\u00e9.jpg", L"eta.jpg",          L"Zulu.bmp",       L"zeta.JPG"};
    for (const std::wstring& name : names) folder.Touch(name);
    ListBoxHost host(LBS_SORT);
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        ::SendMessageW(host.box(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(it->c_str()));
    EXPECT_EQ(ListMatchingFiles(folder.path(), L"*.jpg;*.bmp"), host.Items());
}

}  // namespace
}  // namespace pixgrab
