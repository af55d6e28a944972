// PNG chosen in the running program: what reaches the clipboard is saved losslessly, a transparent
// picture with its transparency, and read back by the system's own decoder.

#include <windows.h>

#include <cstring>

#include "e2e/capture_names.h"
#include "e2e/program_fixture.h"
#include "support/test_pictures.h"
#include "support/wic_codec.h"
#include "win32/text.h"

namespace pixgrab::e2e {
namespace {

using std::chrono::seconds;

class PngEndToEnd : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ::SendMessageW(Control(ids::pngOption), BM_CLICK, 0, 0);
    }
    // The one capture, read by the system's PNG decoder, once it is there.
    Pixels SavedPng() {
        EXPECT_TRUE(WaitForCaptures(1)) << "nothing was saved";
        const std::vector<std::wstring> files = FilesIn(CaptureFolder(), L"*.png");
        if (files.size() != 1) {
            ADD_FAILURE() << files.size() << " PNG files";
            return {};
        }
        EXPECT_TRUE(IsCaptureName(files[0], L".png")) << NarrowUtf8(files[0]);
        return DecodeWithWic(ReadFileBytes(CaptureFolder() + files[0]));
    }
};

TEST_F(PngEndToEnd, AScreenshotIsSavedWithExactlyItsPixels) {
    const Picture picture = SeededPicture(301, 199, 7);  // junk in the fourth byte, as screenshots have
    PutPictureOnClipboard(picture);
    const Pixels saved = SavedPng();
    ASSERT_EQ(saved.width, picture.width());
    ASSERT_EQ(saved.height, picture.height());
    for (int y = 0; y < saved.height; ++y)
        for (int x = 0; x < saved.width; ++x)
            ASSERT_EQ(saved.at(x, y), picture.row(y)[x] | 0xFF000000u) << x << "," << y << ": opaque, colours exact";
}

TEST_F(PngEndToEnd, APictureWithTransparencyKeepsIt) {
    // As a browser copies an image with transparency: CF_DIBV5, 32 bits, an alpha mask.
    constexpr int kWidth = 40, kHeight = 20;
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = kWidth;
    header.bV5Height = -kHeight;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    std::string dib(reinterpret_cast<const char*>(&header), sizeof header);
    const auto pixel = [](int x, int y) { return (static_cast<uint32_t>(x * 6) << 24) | (0x00336699u + static_cast<uint32_t>(y)); };
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t p = pixel(x, y);
            dib.append(reinterpret_cast<const char*>(&p), 4);
        }
    }
    PutOnClipboard(CF_DIBV5, dib.data(), dib.size());
    const Pixels saved = SavedPng();
    ASSERT_EQ(saved.width, kWidth);
    ASSERT_EQ(saved.height, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) ASSERT_EQ(saved.at(x, y), pixel(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace pixgrab::e2e
