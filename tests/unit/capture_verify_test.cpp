// A capture leaves the clipboard only once its file reads back as the picture.

#include <gtest/gtest.h>

#include "capture/capture_verifier.h"
#include "capture/clipboard_reader.h"
#include "capture/jpeg_writer.h"
#include "capture/system_capture.h"
#include "imaging/bmp_writer.h"
#include "support/files.h"
#include "support/image_files.h"
#include "support/recording_view.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "win32/errors.h"

namespace pixgrab {
namespace {

using testing::BinFolder;
using testing::FilesIn;
using testing::NoisePicture;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

TEST(CaptureVerification, AcceptsWhatTheWritersWrote) {
    TempFolder folder;
    Picture picture = NoisePicture(37, 11);
    WriteBmp(picture, folder / L"a.bmp");
    EXPECT_NO_THROW(VerifyCaptureFile(picture, folder / L"a.bmp", OutputFormat::Bmp));
    JpegWriter jpeg(BinFolder() + L"\\DIjpg.dll");
    jpeg.Write(picture, folder / L"a.jpg", 75, 0);
    EXPECT_NO_THROW(VerifyCaptureFile(picture, folder / L"a.jpg", OutputFormat::Jpeg));
}

TEST(CaptureVerification, RefusesFilesThatDoNotHoldThePicture) {
    TempFolder folder;
    Picture picture = NoisePicture(20, 10);
    WriteBmp(picture, folder / L"good.bmp");
    const std::string good = ReadFileBytes(folder / L"good.bmp");

    struct Damage {
        const char* what;
        std::function<std::string(std::string)> apply;
    };
    const Damage damages[] = {
        {"one pixel changed", [](auto bytes) { bytes[bytes.size() - 5] ^= 0x40; return bytes; }},
        {"last row cut off", [](auto bytes) { bytes.resize(bytes.size() - 60); return bytes; }},
        {"header only", [](auto bytes) { bytes.resize(54); return bytes; }},
        {"empty", [](auto) { return std::string{}; }},
        {"width changed", [](auto bytes) { bytes.replace(18, 1, 1, char{21}); return bytes; }},
    };
    for (const auto& damage : damages) {
        WriteFileBytes(folder / L"bad.bmp", damage.apply(good));
        EXPECT_THROW(VerifyCaptureFile(picture, folder / L"bad.bmp", OutputFormat::Bmp), Error) << damage.what;
    }
    EXPECT_THROW(VerifyCaptureFile(picture, folder / L"missing.bmp", OutputFormat::Bmp), Error);

    WriteFileBytes(folder / L"bad.jpg", "\xFF\xD8\xFF\xE0not");
    EXPECT_THROW(VerifyCaptureFile(picture, folder / L"bad.jpg", OutputFormat::Jpeg), Error);
    JpegWriter jpeg(BinFolder() + L"\\DIjpg.dll");
    jpeg.Write(NoisePicture(21, 10), folder / L"other.jpg", 75, 0);
    EXPECT_THROW(VerifyCaptureFile(picture, folder / L"other.jpg", OutputFormat::Jpeg), Error) << "other size";
}

void PutBitmapOnClipboard(HWND owner, int width, int height) {
    Picture picture = NoisePicture(width, height);
    ASSERT_TRUE(::OpenClipboard(owner));
    ::EmptyClipboard();
    HBITMAP copy = static_cast<HBITMAP>(::CopyImage(picture.bitmap(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(::SetClipboardData(CF_BITMAP, copy), nullptr);
    ::CloseClipboard();
}

// The real capture cycle on the real clipboard, with an encoder that reports success and writes
// garbage: the image must stay on the clipboard and no file may remain.
TEST(CaptureVerification, GarbageFromTheEncoderKeepsTheImageOnTheClipboard) {
    TempFolder folder;
    UniqueWindow owner(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    testing::RecordingView view(folder.path(), {OutputFormat::Jpeg, 75, 0});
    PutBitmapOnClipboard(owner.get(), 30, 20);

    SystemCapture garbage(owner.get(), view, BinFolder() + L"\\fakes\\garbage\\DIjpg.dll");
    garbage.Tick();
    garbage.Finish(std::chrono::seconds(60));
    EXPECT_TRUE(ClipboardHasBitmap());
    ASSERT_EQ(view.failures.size(), 1u);
    EXPECT_NE(view.failures[0].find(L"does not hold the capture"), std::wstring::npos);
    EXPECT_TRUE(FilesIn(folder.path(), L"*").empty()) << "the unverified file is removed";
    EXPECT_EQ(view.listed.size(), 0u);

    // The real encoder takes the same image at the next tick.
    SystemCapture real(owner.get(), view, BinFolder() + L"\\DIjpg.dll");
    real.Tick();
    real.Finish(std::chrono::seconds(60));
    EXPECT_FALSE(ClipboardHasBitmap());
    EXPECT_EQ(FilesIn(folder.path(), L"*.jpg").size(), 1u);
    EXPECT_EQ(view.listed.size(), 1u);
}

}  // namespace
}  // namespace pixgrab
