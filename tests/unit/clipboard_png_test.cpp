// Images offered on the clipboard only as PNG (how Linux screenshot tools and some programs copy
// them) are captured like bitmaps.

#include <gtest/gtest.h>
#include <wincodec.h>

#include "capture/clipboard_reader.h"
#include "capture/system_capture.h"
#include "support/clipboard.h"
#include "support/files.h"
#include "support/image_files.h"
#include "support/recording_view.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "support/wic_codec.h"

namespace pixgrab {
namespace {

using testing::BinFolder;
using testing::NoisePicture;
using testing::ReadBmpFile;
using testing::TempFolder;

TEST(ClipboardPng, APngOnlyImageIsSavedWithItsPixels) {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    TempFolder folder;
    UniqueWindow owner(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    testing::RecordingView view(folder.path(), {OutputFormat::Bmp, 75, 0});
    SystemCapture capture(owner.get(), view, BinFolder() + L"\\DIjpg.dll");

    Picture picture = NoisePicture(45, 17);
    const std::string png = testing::EncodeWithWic(GUID_ContainerFormatPng, picture);
    ASSERT_FALSE(png.empty());
    testing::PutOnClipboard(::RegisterClipboardFormatW(L"PNG"), png.data(), png.size(), owner.get());
    ASSERT_FALSE(ClipboardHasBitmap()) << "only the PNG form is offered";

    capture.Tick();

    capture.Finish(std::chrono::seconds(60));
    ASSERT_TRUE(view.failures.empty()) << ::testing::PrintToString(view.failures);
    auto files = testing::FilesIn(folder.path(), L"*.bmp");
    ASSERT_EQ(files.size(), 1u);
    auto bmp = ReadBmpFile(folder / files[0]);
    EXPECT_EQ(testing::Compare(bmp.image, [&](int x, int y) { return picture.row(y)[x] & 0xFFFFFF; }).largest, 0);
    EXPECT_FALSE(ClipboardHasImage()) << "emptied once saved";
}

}  // namespace
}  // namespace pixgrab
