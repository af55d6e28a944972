// Capture files appear complete, under a name nobody else has, and a crashed run's temporary
// files are cleared away: with real files in a folder of the test's own.

#include "capture/capture_publisher.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"
#include "support/temp_folder.h"
#include "win32/errors.h"

namespace pixgrab {
namespace {

using testing::FilesIn;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

const std::vector<uint8_t> kCapture = {'c', 'a', 'p', 't', 'u', 'r', 'e'};

TEST(CapturePublisher, TakenNamesAreNumberedAndNeverReplaced) {
    TempFolder folder;
    WriteFileBytes(folder / L"6122026_14305.jpg", "somebody else's");
    WriteFileBytes(folder / L"6122026_14305 (2).jpg", "and another");

    const std::wstring path = PublishCaptureFile(kCapture, folder.path(), folder / L"6122026_14305", L".jpg");
    EXPECT_EQ(path, folder / L"6122026_14305 (3).jpg");
    EXPECT_EQ(ReadFileBytes(path), "capture");
    EXPECT_EQ(ReadFileBytes(folder / L"6122026_14305.jpg"), "somebody else's");
    EXPECT_EQ(ReadFileBytes(folder / L"6122026_14305 (2).jpg"), "and another");
    EXPECT_TRUE(FilesIn(folder.path(), L"*.tmp").empty()) << "the temporary file is gone";

    // The free name itself is used as it is.
    EXPECT_EQ(PublishCaptureFile(kCapture, folder.path(), folder / L"6122026_14306", L".bmp"),
              folder / L"6122026_14306.bmp");
}

TEST(CapturePublisher, MakesAMissingFolderAndLeavesNothingWhereItCannot) {
    TempFolder base;
    const std::wstring folder = base / L"a\\b";
    EXPECT_EQ(PublishCaptureFile(kCapture, folder, folder + L"\\1", L".bmp"), folder + L"\\1.bmp");

    // A file where the folder should be.
    const std::wstring blocked = base.Write(L"ocupado", "a file") + L"\\capturas";
    EXPECT_THROW(PublishCaptureFile(kCapture, blocked, blocked + L"\\1", L".bmp"), Error);
    EXPECT_EQ(ReadFileBytes(base / L"ocupado"), "a file");
}

// Another program makes the very names the capture is about to take, at the same moment: it keeps
// its files and the capture takes the next free name, every time.
TEST(CapturePublisher, ACreatorRacingForTheSameNameNeverLosesItsFile) {
    TempFolder folder;
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        const std::wstring roundFolder = folder / std::to_wstring(round);
        ASSERT_TRUE(::CreateDirectoryW(roundFolder.c_str(), nullptr));
        const std::wstring stem = roundFolder + L"\\race";
        std::atomic<bool> go{false};
        std::thread creator([&] {
            while (!go) {
            }
            for (const wchar_t* suffix : {L".jpg", L" (2).jpg", L" (3).jpg"}) {
                HANDLE file = ::CreateFileW((stem + suffix).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
                if (file == INVALID_HANDLE_VALUE) continue;
                DWORD written = 0;
                ::WriteFile(file, "theirs", 6, &written, nullptr);
                ::CloseHandle(file);
            }
        });
        go = true;
        const std::wstring path = PublishCaptureFile(kCapture, roundFolder, stem, L".jpg");
        creator.join();
        EXPECT_EQ(ReadFileBytes(path), "capture") << "round " << round;
        int theirs = 0;
        for (const wchar_t* suffix : {L".jpg", L" (2).jpg", L" (3).jpg", L" (4).jpg"}) {
            const std::string bytes = ReadFileBytes(stem + suffix);
            EXPECT_TRUE(bytes.empty() || bytes == "theirs" || bytes == "capture") << "round " << round;
            theirs += bytes == "theirs";
        }
        // Whatever the creator wrote before the capture's file was made (or after) is still there:
        // only a file it could not create is missing.
        EXPECT_EQ(FilesIn(roundFolder).size(), size_t(theirs) + 1) << "round " << round << ": nothing else, no .tmp";
    }
}

TEST(CaptureLeftovers, OnlyTheProgramsOwnFilesOfRunsThatEndedAreRemoved) {
    TempFolder folder;
    const std::wstring self = std::to_wstring(::GetCurrentProcessId());
    // 0xFFFFFFF0 is no process that can run: a crashed run's file.
    const std::wstring crashed = L"~VexaPixgrab-4294967280-3.tmp";
    const std::vector<std::wstring> kept = {
        L"~VexaPixgrab-" + self + L"-1.tmp",  // this process is alive: still writing it
        L"~VexaPixgrab-x-1.tmp", L"~VexaPixgrab-4294967280-3.tmp.jpg", L"~VexaPixgrab-4294967280.tmp",
        L"other.tmp",          L"6122026_14305.jpg",
    };
    folder.Write(crashed, "half a capture");
    for (const std::wstring& name : kept) folder.Write(name, "keep");

    EXPECT_EQ(RemoveCaptureLeftovers(folder.path()), 1);
    std::vector<std::wstring> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(folder.path()), expected);
    EXPECT_EQ(RemoveCaptureLeftovers(folder / L"missing"), 0) << "a folder that is not there is no failure";
}

}  // namespace
}  // namespace pixgrab
