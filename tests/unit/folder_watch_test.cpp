// The folder watch: the system's records read right, and a real folder's changes reported as they
// happen, on the watch's own thread, until the watch ends or the folder goes.

#include "win32/folder_watch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_folder.h"
#include "support/unix_bridge.h"
#include "support/wait.h"
#include "win32/errors.h"

namespace pixgrab {
namespace {

using namespace std::chrono_literals;
using Kind = FolderChange::Kind;
using ::testing::Contains;
using ::testing::IsSupersetOf;

// Records as the system lays them out: each DWORD-aligned, linked by their offsets.
std::vector<DWORD> Records(const std::vector<std::pair<DWORD, std::wstring>>& entries) {
    std::vector<unsigned char> bytes;
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t start = bytes.size();
        const size_t nameBytes = entries[i].second.size() * sizeof(wchar_t);
        const size_t size = (offsetof(FILE_NOTIFY_INFORMATION, FileName) + nameBytes + 3) & ~size_t{3};
        bytes.resize(start + size);
        FILE_NOTIFY_INFORMATION record{};
        record.NextEntryOffset = i + 1 < entries.size() ? static_cast<DWORD>(size) : 0;
        record.Action = entries[i].first;
        record.FileNameLength = static_cast<DWORD>(nameBytes);
        std::memcpy(bytes.data() + start, &record, offsetof(FILE_NOTIFY_INFORMATION, FileName));
        std::memcpy(bytes.data() + start + offsetof(FILE_NOTIFY_INFORMATION, FileName), entries[i].second.data(), nameBytes);
    }
    std::vector<DWORD> aligned((bytes.size() + 3) / 4);
    std::memcpy(aligned.data(), bytes.data(), bytes.size());
    return aligned;
}

TEST(ParseFolderChanges, ReadsEveryRecordInOrderAndStopsAtOneCutShort) {
    const std::vector<DWORD> buffer = Records({{FILE_ACTION_ADDED, L"a.jpg"},
                                               {FILE_ACTION_RENAMED_OLD_NAME, L"b.jpg"},
                                               {FILE_ACTION_RENAMED_NEW_NAME, L"c \u753b.bmp"},
                                               {FILE_ACTION_MODIFIED, L"d.jpg"},
                                               {FILE_ACTION_REMOVED, L"e.jpg"}});
    const std::vector<FolderChange> expected = {{Kind::Added, L"a.jpg"},
                                                {Kind::RenamedFrom, L"b.jpg"},
                                                {Kind::RenamedTo, L"c \u753b.bmp"},
                                                {Kind::Modified, L"d.jpg"},
                                                {Kind::Removed, L"e.jpg"}};
    const size_t bytes = buffer.size() * sizeof(DWORD);
    EXPECT_EQ(ParseFolderChanges(buffer.data(), bytes), expected);
    // The last record's name cut off: the records before it stand.
    EXPECT_EQ(ParseFolderChanges(buffer.data(), bytes - 8),
              std::vector<FolderChange>(expected.begin(), expected.end() - 1));
    EXPECT_TRUE(ParseFolderChanges(buffer.data(), 0).empty());
}

// What the watch reported, as its thread reports it.
class Reports {
public:
    FolderWatch::Sink Sink() {
        return [this](std::vector<FolderChange> changes, bool lost) {
            std::lock_guard lock(mutex_);
            changes_.insert(changes_.end(), changes.begin(), changes.end());
            if (lost) ++lost_;
        };
    }
    std::vector<FolderChange> changes() const {
        std::lock_guard lock(mutex_);
        return changes_;
    }
    int lost() const {
        std::lock_guard lock(mutex_);
        return lost_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<FolderChange> changes_;
    int lost_ = 0;
};

TEST(FolderWatch, ReportsNamesThatComeAreRenamedAndGoUntilItEnds) {
    testing::TempFolder folder(L"pixgrab-watch-\u0444\u043e\u0442\u043e");
    Reports reports;
    {
        FolderWatch watch(folder.path(), reports.Sink());
        EXPECT_TRUE(watch.watching());
        folder.Write(L"added.jpg", "x");
        ASSERT_TRUE(::MoveFileW((folder / L"added.jpg").c_str(), (folder / L"renamed \u753b.jpg").c_str()));
        ASSERT_TRUE(::CreateDirectoryW((folder / L"sub").c_str(), nullptr));
        ASSERT_TRUE(::DeleteFileW((folder / L"renamed \u753b.jpg").c_str()));

        const std::vector<FolderChange> expected = {{Kind::Added, L"added.jpg"},
                                                    {Kind::RenamedFrom, L"added.jpg"},
                                                    {Kind::RenamedTo, L"renamed \u753b.jpg"},
                                                    {Kind::Added, L"sub"},
                                                    {Kind::Removed, L"renamed \u753b.jpg"}};
        EXPECT_TRUE(testing::WaitUntil([&] { return reports.changes().size() >= expected.size(); }, 10s));
        EXPECT_THAT(reports.changes(), IsSupersetOf(expected));
        // In the order they happened.
        const std::vector<FolderChange> seen = reports.changes();
        const auto at = [&](const FolderChange& change) { return std::find(seen.begin(), seen.end(), change) - seen.begin(); };
        EXPECT_LT(at(expected[0]), at(expected[1]));
        EXPECT_LT(at(expected[2]), at(expected[4]));
    }
    // Ended: nothing more is reported.
    const size_t before = reports.changes().size();
    folder.Write(L"after.jpg");
    EXPECT_FALSE(testing::WaitUntil([&] { return reports.changes().size() > before; }, 1500ms));
}

// Windows ends the watch of a folder that goes, with a loss; Wine keeps it, on nothing. Either
// way the watch can tell that its path no longer leads to its folder, even once a folder of the
// same name is there again.
TEST(FolderWatch, KnowsWhenItsFolderIsGoneOrReplaced) {
    testing::TempFolder base(L"pixgrab-watch-gone");
    const std::wstring path = base / L"watched";
    ASSERT_TRUE(::CreateDirectoryW(path.c_str(), nullptr));
    Reports reports;
    FolderWatch watch(path, reports.Sink());
    EXPECT_TRUE(StillTheFolder(watch.identity()));
    testing::RemoveTreeFromTheDesktop(path);
    ASSERT_FALSE(testing::PathExists(path));
    EXPECT_FALSE(StillTheFolder(watch.identity()));
    ASSERT_TRUE(::CreateDirectoryW(path.c_str(), nullptr));
    EXPECT_FALSE(StillTheFolder(watch.identity())) << "a new folder of the same name";
    if (!watch.watching()) {
        EXPECT_GT(reports.lost(), 0) << "an ended watch says so";
    }
}

TEST(FolderWatch, AFolderThatIsNotThereCannotBeWatched) {
    testing::TempFolder folder;
    Reports reports;
    EXPECT_THROW(FolderWatch(folder / L"missing", reports.Sink()), Error);
    EXPECT_THROW(FolderWatch(folder.Write(L"file.jpg"), reports.Sink()), Error) << "a file is no folder";
}

}  // namespace
}  // namespace pixgrab
