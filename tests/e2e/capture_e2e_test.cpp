// The capture cycle in the real program: pictures put on the clipboard by another program become
// files in the capture folder.

#include "capture/naming.h"
#include "e2e/capture_names.h"
#include "e2e/program_fixture.h"
#include "support/image_files.h"
#include "support/test_pictures.h"
#include "win32/text.h"

namespace pixgrab::e2e {
namespace {

using CaptureEndToEnd = ProgramTest;

TEST_F(CaptureEndToEnd, BitmapOnTheClipboardBecomesAJpegAndTheClipboardIsEmptied) {
    // A fresh program saves in JPEG; the size and seed fix the picture's content.
    PutPictureOnClipboard(SeededPicture(160, 90, 1));
    ASSERT_TRUE(WaitForCaptures(1)) << "no capture within a tick";
    auto files = Captures();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(IsCaptureName(files[0], L".jpg")) << NarrowUtf8(files[0]);
    // The program empties the clipboard once it has saved the picture.
    EXPECT_TRUE(WaitUntil([] { return !ClipboardHoldsAnything(); }, std::chrono::seconds(5)));

    auto jpeg = testing::ReadJpegFile(CaptureFolder() + files[0]);
    EXPECT_EQ(jpeg.image.width, 160);
    EXPECT_EQ(jpeg.image.height, 90);
    // The main window must still exist after the capture.
    EXPECT_TRUE(program_->FindWindowOfClass(MainWindow::kClassName) != nullptr) << "still running";
}

TEST_F(CaptureEndToEnd, BmpChoiceDecidesTheFormatAndKeepsEveryPixel) {
    ::SendMessageW(Control(ids::bmpOption), BM_CLICK, 0, 0);
    ASSERT_EQ(::SendMessageW(Control(ids::bmpOption), BM_GETCHECK, 0, 0), BST_CHECKED);
    // At 101 pixels a 24-bit row is 303 bytes, padded to 304, so the padding has to be written and
    // skipped correctly.
    Picture picture = SeededPicture(101, 37, 2);  // odd sizes: padded rows
    PutPictureOnClipboard(picture);
    ASSERT_TRUE(WaitForCaptures(1));
    auto files = Captures();
    ASSERT_TRUE(IsCaptureName(files[0], L".bmp")) << NarrowUtf8(files[0]);
    auto bmp = testing::ReadBmpFile(CaptureFolder() + files[0]);
    ASSERT_EQ(bmp.image.width, 101);
    ASSERT_EQ(bmp.image.height, 37);
    // The top byte is masked off, as the BMP has no alpha channel to compare.
    auto difference = testing::Compare(bmp.image, [&](int x, int y) { return picture.row(y)[x] & 0xFFFFFF; });
    EXPECT_EQ(difference.largest, 0);

    // Back to JPEG: the next capture follows at once.
    ::SendMessageW(Control(ids::jpegOption), BM_CLICK, 0, 0);
    PutPictureOnClipboard(SeededPicture(50, 50, 3));
    ASSERT_TRUE(WaitForCaptures(2));
    files = Captures();
    // The earlier BMP stays, and exactly one JPEG joins it.
    EXPECT_EQ(std::count_if(files.begin(), files.end(), [](auto& n) { return IsCaptureName(n, L".jpg"); }), 1);
}

TEST_F(CaptureEndToEnd, TextOnTheClipboardIsLeftAlone) {
    PutTextOnClipboard(L"not a picture: déjà vu");
    // Two ticks at least.
    ::Sleep(7000);
    EXPECT_EQ(ClipboardText(), std::optional<std::wstring>(L"not a picture: déjà vu"));
    EXPECT_TRUE(Captures().empty());
}

TEST_F(CaptureEndToEnd, TwoBitmapsWithinOneIntervalGiveOneCaptureOfTheLater) {
    ::SendMessageW(Control(ids::bmpOption), BM_CLICK, 0, 0);
    PutPictureOnClipboard(SeededPicture(40, 30, 4));
    Picture later = SeededPicture(40, 30, 5);
    // Replaces the first picture before the program has looked, so only this one may be saved.
    PutPictureOnClipboard(later);
    ASSERT_TRUE(WaitForCaptures(1));
    ::Sleep(4000);  // one more tick finds nothing
    auto files = Captures();
    ASSERT_EQ(files.size(), 1u);
    auto bmp = testing::ReadBmpFile(CaptureFolder() + files[0]);
    EXPECT_EQ(testing::Compare(bmp.image, [&](int x, int y) { return later.row(y)[x]; }).largest, 0);
}

TEST_F(CaptureEndToEnd, AnEarlierCaptureOfTheSameNameIsNeverOverwritten) {
    ::SendMessageW(Control(ids::bmpOption), BM_CLICK, 0, 0);
    // Take every name the next minute could give, as earlier captures would have.
    ::CreateDirectoryW(CaptureFolder().c_str(), nullptr);
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    // FILETIME counts 100-nanosecond steps, 10000000 a second, so adding second * 10000000 gives
    // each of the next sixty seconds.
    ULARGE_INTEGER start{{now.dwLowDateTime, now.dwHighDateTime}};
    for (int second = 0; second < 60; ++second) {
        ULARGE_INTEGER moment;
        moment.QuadPart = start.QuadPart + static_cast<ULONGLONG>(second) * 10'000'000ULL;
        FILETIME utc{moment.LowPart, moment.HighPart}, local;
        SYSTEMTIME when;
        ::FileTimeToLocalFileTime(&utc, &local);
        ::FileTimeToSystemTime(&local, &when);
        // Placeholder files in every name the capture could take, each with text that must
        // survive.
        WriteFileBytes(CapturePath(CaptureFolder(), when, L".bmp"), "earlier capture");
    }
    const size_t earlier = Captures().size();

    PutPictureOnClipboard(SeededPicture(20, 20, 10));
    ASSERT_TRUE(WaitForCaptures(earlier + 1));
    size_t numbered = 0;
    for (const auto& name : Captures()) {
        // The new capture is the file with " (2)" before the extension; every other file must
        // still hold its earlier text.
        if (name.find(L" (2).bmp") != std::wstring::npos) {
            ++numbered;
        } else {
            EXPECT_EQ(ReadFileBytes(CaptureFolder() + name), "earlier capture") << NarrowUtf8(name);
        }
    }
    EXPECT_EQ(numbered, 1u);
}

}  // namespace
}  // namespace pixgrab::e2e
