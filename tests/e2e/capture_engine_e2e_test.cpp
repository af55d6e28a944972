// The capture engine in the running program, fed through the real clipboard by this test program,
// which is "another Windows program" to it: bursts, one copy written twice, names raced for, a
// folder that cannot be written, the end of the program in the middle of a write, and a crash's
// leftovers.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <set>
#include <thread>

#include "capture/naming.h"
#include "e2e/program_fixture.h"
#include "support/dib.h"
#include "support/image_files.h"
#include "support/test_pictures.h"
#include "support/window_probes.h"
#include "win32/text.h"

namespace pixgrab::e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr milliseconds kTwoTicks{7000};

Picture Numbered(int number) { return SeededPicture(80 + number, 40 + number % 7, static_cast<uint32_t>(number)); }

class CaptureEngineEndToEnd : public ProgramTest {
protected:
    void ChooseBmp() {
        ::SendMessageW(Control(ids::bmpOption), BM_CLICK, 0, 0);
        ASSERT_EQ(::SendMessageW(Control(ids::bmpOption), BM_GETCHECK, 0, 0), BST_CHECKED);
    }

    static std::wstring Join(const std::wstring& folder, const std::wstring& name) {
        return folder.back() == L'\\' ? folder + name : folder + L"\\" + name;
    }

    // The capture files of the folder in the order they were written.
    static std::vector<std::wstring> InWriteOrder(const std::wstring& folder) {
        std::vector<std::pair<ULONGLONG, std::wstring>> files;
        for (const std::wstring& name : FilesIn(folder, L"*.bmp")) {
            WIN32_FILE_ATTRIBUTE_DATA data{};
            ::GetFileAttributesExW(Join(folder, name).c_str(), GetFileExInfoStandard, &data);
            files.emplace_back(ULARGE_INTEGER{{data.ftLastWriteTime.dwLowDateTime, data.ftLastWriteTime.dwHighDateTime}}
                                   .QuadPart,
                               name);
        }
        std::sort(files.begin(), files.end());
        std::vector<std::wstring> names;
        for (auto& file : files) names.push_back(file.second);
        return names;
    }

    // Each file, in write order, holds exactly the picture copied in that place.
    static void ExpectSavedInOrder(const std::wstring& folder, const std::vector<Picture>& pictures) {
        const std::vector<std::wstring> names = InWriteOrder(folder);
        ASSERT_EQ(names.size(), pictures.size());
        for (size_t i = 0; i < names.size(); ++i) {
            const BmpFile bmp = ReadBmpFile(Join(folder, names[i]));
            const Picture& picture = pictures[i];
            ASSERT_EQ(bmp.image.width, picture.width()) << "file " << i << " is another picture: " << NarrowUtf8(names[i]);
            ASSERT_EQ(bmp.image.height, picture.height());
            EXPECT_EQ(Compare(bmp.image, [&](int x, int y) { return picture.row(y)[x] & 0xFFFFFFu; }).largest, 0)
                << NarrowUtf8(names[i]);
        }
        EXPECT_TRUE(FilesIn(folder, L"*.tmp").empty());
    }
};

TEST_F(CaptureEngineEndToEnd, TenPicturesFiftyMillisecondsApartGiveTenFilesInOrder) {
    ChooseBmp();
    std::vector<Picture> pictures;
    for (int number = 0; number < 10; ++number) {
        pictures.push_back(Numbered(number));
        PutPictureOnClipboard(pictures.back());
        ::Sleep(50);
    }
    ASSERT_TRUE(WaitUntil([&] { return Captures().size() >= 10; }, kCaptureWait)) << Captures().size() << " saved";
    ::Sleep(500);  // nothing more comes
    ExpectSavedInOrder(CaptureFolder(), pictures);
    EXPECT_TRUE(WaitUntil([] { return !ClipboardHoldsPicture(); }, seconds(5))) << "the last one was not emptied";
}

// A program that offers a second format after the first, and one that writes its picture again a
// moment later: one copy each time, one file.
TEST_F(CaptureEngineEndToEnd, OneCopyWrittenTwiceGivesOneFile) {
    ChooseBmp();
    UniqueWindow owner(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    ASSERT_TRUE(owner);
    const Picture picture = Numbered(20);
    PutPictureOnClipboard(picture, owner.get());
    {
        // The owner adds CF_DIBV5 of the same picture without emptying the clipboard.
        ASSERT_TRUE(WaitUntil([&] { return ::OpenClipboard(owner.get()) != FALSE; }, seconds(2)));
        const size_t rowBytes = static_cast<size_t>(picture.width()) * 4;
        UniqueGlobal block(::GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPV5HEADER) + rowBytes * picture.height()));
        {
            GlobalLockScope<BYTE> data(block.get());
            BITMAPV5HEADER header{};
            header.bV5Size = sizeof header;
            header.bV5Width = picture.width();
            header.bV5Height = -picture.height();
            header.bV5Planes = 1;
            header.bV5BitCount = 32;
            header.bV5Compression = BI_RGB;
            std::memcpy(data.get(), &header, sizeof header);
            for (int y = 0; y < picture.height(); ++y)
                std::memcpy(data.get() + sizeof header + y * rowBytes, picture.row(y), rowBytes);
        }
        if (::SetClipboardData(CF_DIBV5, block.get())) block.release();
        ::CloseClipboard();
    }
    ::Sleep(20);
    PutPictureOnClipboard(picture, owner.get());  // and the same picture written again
    ASSERT_TRUE(WaitUntil([&] { return !Captures().empty(); }, kCaptureWait)) << "nothing saved";
    ::Sleep(static_cast<DWORD>(kTwoTicks.count()));  // nothing more comes
    std::vector<Picture> once;
    once.push_back(Numbered(20));
    ExpectSavedInOrder(CaptureFolder(), once);
}

// Another program makes the names the program is about to give its files, the moment it sees a
// capture being written: it keeps every file it made, and the captures take the next free names.
TEST_F(CaptureEngineEndToEnd, AProgramRacingForTheNextNameKeepsItsFiles) {
    ChooseBmp();
    const std::wstring folder = CaptureFolder();
    std::atomic<bool> stop{false};
    std::set<std::wstring> made;
    std::thread racer([&] {
        while (!stop) {
            if (FilesIn(folder, L"~VexaPixgrab-*.tmp").empty()) continue;
            SYSTEMTIME now{};
            ::GetLocalTime(&now);
            for (const wchar_t* suffix : {L".bmp", L" (2).bmp"}) {
                const std::wstring name = CaptureFileName(now) + suffix;
                HANDLE file = ::CreateFileW(Join(folder, name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
                if (file == INVALID_HANDLE_VALUE) continue;
                DWORD written = 0;
                ::WriteFile(file, "theirs", 6, &written, nullptr);
                ::CloseHandle(file);
                made.insert(name);
            }
        }
    });
    std::vector<Picture> pictures;
    for (int number = 0; number < 5; ++number) {
        pictures.push_back(Numbered(30 + number));
        PutPictureOnClipboard(pictures.back());
        ::Sleep(400);
    }
    ::Sleep(2000);
    stop = true;
    racer.join();
    std::printf("[ figures  ] the racing program made %zu of the names first\n", made.size());
    ASSERT_TRUE(WaitUntil([&] { return Captures().size() >= pictures.size() + made.size(); }, kCaptureWait));
    for (const std::wstring& name : made) EXPECT_EQ(ReadFileBytes(Join(folder, name)), "theirs") << NarrowUtf8(name);
    size_t captured = 0;
    for (const std::wstring& name : InWriteOrder(folder)) {
        if (made.count(name)) continue;
        const BmpFile bmp = ReadBmpFile(Join(folder, name));
        ++captured;
        EXPECT_TRUE(std::any_of(pictures.begin(), pictures.end(), [&](const Picture& p) {
            return p.width() == bmp.image.width &&
                   Compare(bmp.image, [&](int x, int y) { return p.row(y)[x] & 0xFFFFFFu; }).largest == 0;
        })) << NarrowUtf8(name) << " holds none of the pictures";
    }
    EXPECT_EQ(captured, pictures.size());
}

TEST_F(CaptureEngineEndToEnd, ABurstIntoAFolderThatCannotBeMadeIsKeptThenSavedInOrder) {
    // The folder's parent is a file, so the folder cannot be made until the file goes.
    TempFolder base(L"vpg-blocked");
    const std::wstring blocker = base.Write(L"ocupado", "a file where a folder should be");
    const std::wstring folder = blocker + L"\\capturas";
    StartProgram({}, folder);
    ChooseBmp();

    std::vector<Picture> pictures;
    for (int number = 0; number < 3; ++number) {
        pictures.push_back(Numbered(40 + number));
        PutPictureOnClipboard(pictures.back());
        ::Sleep(300);
    }
    ::Sleep(static_cast<DWORD>(kTwoTicks.count()));
    EXPECT_TRUE(ClipboardHoldsPicture()) << "the last picture left the clipboard unsaved";
    EXPECT_TRUE(IsResponsive(main_));

    ASSERT_TRUE(::DeleteFileW(blocker.c_str()));
    ASSERT_TRUE(WaitUntil([&] { return FilesIn(folder, L"*.bmp").size() >= 3; }, kCaptureWait));
    ::Sleep(500);
    ExpectSavedInOrder(folder, pictures);
    EXPECT_TRUE(WaitUntil([] { return !ClipboardHoldsPicture(); }, seconds(5)));
}

// The largest picture the program takes, 16384 x 16384 (a gigabyte), while another thread keeps
// asking the window for an answer: it is saved and the window answers all along. (How fast it
// answers is a figure of capture_bench; under Wine the whole system pauses while a gigabyte moves
// between two programs, whatever the window does.)
TEST_F(CaptureEngineEndToEnd, TheWindowAnswersAllAlongWhileTheLargestPictureIsCaptured) {
    UniqueGlobal dib = ScreenDib(16384, 16384);
    if (!dib) GTEST_SKIP() << "no memory here for a picture of a gigabyte";
    std::atomic<bool> stop{false};
    std::atomic<int> answers{0}, silences{0};
    std::thread asker([&] {
        while (!stop) {
            DWORD_PTR result = 0;
            if (::SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &result)) {
                ++answers;
            } else {
                ++silences;
            }
            ::Sleep(50);
        }
    });
    PutOnClipboard(CF_DIB, std::move(dib));
    const bool saved = WaitUntil([&] { return Captures().size() == 1; }, seconds(180));
    stop = true;
    asker.join();
    EXPECT_TRUE(saved) << "the picture was not saved";
    EXPECT_EQ(silences, 0) << "the window did not answer within 10 s";
    EXPECT_GE(answers, 10) << "the window answered too rarely while it captured";
    if (saved) {
        const JpegFile jpeg = ReadJpegFile(Join(CaptureFolder(), Captures()[0]));
        EXPECT_EQ(jpeg.image.width, 16384);
        EXPECT_EQ(jpeg.image.height, 16384);
    }
}

TEST_F(CaptureEngineEndToEnd, ClosingDuringAWriteLeavesACompleteFileOrThePictureOnTheClipboard) {
    const Picture picture = SeededPicture(6000, 4000, 50);
    PutPictureOnClipboard(picture);
    // As soon as the program has started on it (its temporary file is there), or after a moment.
    WaitUntil([&] { return !FilesIn(CaptureFolder(), L"~VexaPixgrab-*.tmp").empty(); }, seconds(5),
              milliseconds(10));
    ::PostMessageW(main_, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program_->WaitForExit(seconds(30)));
    EXPECT_EQ(program_->ExitCode(), 0u);

    const std::vector<std::wstring> files = Captures();
    if (files.empty()) {
        EXPECT_TRUE(ClipboardHoldsPicture()) << "neither saved nor left on the clipboard";
    } else {
        ASSERT_EQ(files.size(), 1u) << NarrowUtf8(files[0]);
        const JpegFile jpeg = ReadJpegFile(Join(CaptureFolder(), files[0]));
        EXPECT_EQ(jpeg.image.width, picture.width());
        EXPECT_EQ(jpeg.image.height, picture.height());
    }
}

TEST_F(CaptureEngineEndToEnd, ATemporaryFileLeftByACrashIsRemovedAtStartAndNothingElse) {
    TempFolder folder(L"vpg-leftovers");
    const std::wstring running = L"~VexaPixgrab-" + std::to_wstring(::GetCurrentProcessId()) + L"-1.tmp";
    folder.Write(L"~VexaPixgrab-4294967280-7.tmp", "half a capture");
    for (const std::wstring& name : {running, std::wstring(L"other.tmp"), std::wstring(L"6122026_14305.jpg")})
        folder.Write(name, "keep");
    StartProgram({}, folder.path());
    EXPECT_TRUE(WaitUntil([&] { return !PathExists(folder / L"~VexaPixgrab-4294967280-7.tmp"); }, seconds(10)));
    std::vector<std::wstring> expected = {running, L"other.tmp", L"6122026_14305.jpg"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(folder.path()), expected);
}

}  // namespace
}  // namespace pixgrab::e2e
