// Images offered on the clipboard only as PNG (how Linux screenshot tools and some programs copy
// them) are captured like bitmaps.

#include <gtest/gtest.h>
#include <wincodec.h>
#include <wrl/client.h>

#include "capture/clipboard_reader.h"
#include "capture/system_capture.h"
#include "support/files.h"
#include "support/image_files.h"
#include "support/recording_view.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"

namespace pixgrab {
namespace {

using Microsoft::WRL::ComPtr;
using testing::BinFolder;
using testing::NoisePicture;
using testing::ReadBmpFile;
using testing::TempFolder;

// The picture as PNG bytes in a movable global block, ready for the clipboard.
HGLOBAL EncodePng(const Picture& picture) {
    ComPtr<IWICImagingFactory> factory;
    EXPECT_HRESULT_SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                                IID_PPV_ARGS(&factory)));
    ComPtr<IStream> stream;
    EXPECT_HRESULT_SUCCEEDED(::CreateStreamOnHGlobal(nullptr, FALSE, &stream));
    ComPtr<IWICBitmapEncoder> encoder;
    EXPECT_HRESULT_SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder));
    EXPECT_HRESULT_SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache));
    ComPtr<IWICBitmapFrameEncode> frame;
    EXPECT_HRESULT_SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr));
    EXPECT_HRESULT_SUCCEEDED(frame->Initialize(nullptr));
    EXPECT_HRESULT_SUCCEEDED(frame->SetSize(picture.width(), picture.height()));
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
    EXPECT_HRESULT_SUCCEEDED(frame->SetPixelFormat(&format));
    EXPECT_TRUE(IsEqualGUID(format, GUID_WICPixelFormat32bppBGR) || IsEqualGUID(format, GUID_WICPixelFormat24bppBGR));
    std::vector<uint8_t> rows;
    const int bytesPerPixel = IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) ? 3 : 4;
    const UINT stride = static_cast<UINT>(picture.width() * bytesPerPixel);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const uint32_t pixel = picture.row(y)[x];
            rows.push_back(pixel & 0xFF);
            rows.push_back((pixel >> 8) & 0xFF);
            rows.push_back((pixel >> 16) & 0xFF);
            if (bytesPerPixel == 4) rows.push_back(0);
        }
    }
    EXPECT_HRESULT_SUCCEEDED(frame->WritePixels(picture.height(), stride, static_cast<UINT>(rows.size()), rows.data()));
    EXPECT_HRESULT_SUCCEEDED(frame->Commit());
    EXPECT_HRESULT_SUCCEEDED(encoder->Commit());
    HGLOBAL memory = nullptr;
    EXPECT_HRESULT_SUCCEEDED(::GetHGlobalFromStream(stream.Get(), &memory));
    return memory;
}

TEST(ClipboardPng, APngOnlyImageIsSavedWithItsPixels) {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    TempFolder folder;
    UniqueWindow owner(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    testing::RecordingView view(folder.path(), {OutputFormat::Bmp, 75, 0});
    SystemCapture capture(owner.get(), view, BinFolder() + L"\\DIjpg.dll");

    Picture picture = NoisePicture(45, 17);
    HGLOBAL png = EncodePng(picture);
    ASSERT_NE(png, nullptr);
    ASSERT_TRUE(::OpenClipboard(owner.get()));
    ::EmptyClipboard();
    ASSERT_NE(::SetClipboardData(::RegisterClipboardFormatW(L"PNG"), png), nullptr);
    ::CloseClipboard();
    ASSERT_FALSE(ClipboardHasBitmap()) << "only the PNG form is offered";

    capture.Tick();
    ASSERT_TRUE(view.failures.empty()) << ::testing::PrintToString(view.failures);
    auto files = testing::FilesIn(folder.path(), L"*.bmp");
    ASSERT_EQ(files.size(), 1u);
    auto bmp = ReadBmpFile(folder / files[0]);
    EXPECT_EQ(testing::Compare(bmp.image, [&](int x, int y) { return picture.row(y)[x] & 0xFFFFFF; }).largest, 0);
    EXPECT_FALSE(ClipboardHasImage()) << "emptied once saved";
}

}  // namespace
}  // namespace pixgrab
