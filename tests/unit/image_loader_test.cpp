#include "imaging/image_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wincodec.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "support/wic_codec.h"
#include "win32/errors.h"
#include "win32/handles.h"

namespace pixgrab {
namespace {

using Bytes = std::vector<uint8_t>;

// The test image: every pixel different, so a flip, a shift or a swapped channel shows.
uint32_t Colour(int x, int y) {
    const uint32_t r = static_cast<uint32_t>(x * 40 + 3) & 0xFF;
    const uint32_t g = static_cast<uint32_t>(y * 70 + 5) & 0xFF;
    const uint32_t b = static_cast<uint32_t>(200 - x * 10 + y) & 0xFF;
    return (r << 16) | (g << 8) | b;
}

// Large flat quadrants for the lossy format: red, green / blue, white.
uint32_t Quadrant(int x, int y, int width, int height) {
    const bool right = x >= width / 2, bottom = y >= height / 2;
    if (!bottom) return right ? 0x00FF00u : 0xFF0000u;
    return right ? 0xFFFFFFu : 0x0000FFu;
}

void Put16(Bytes& b, uint16_t v) {
    b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)});
}
void Put32(Bytes& b, uint32_t v) {
    b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

// A BMP as a file holds it: file header, BITMAPINFOHEADER, palette, rows padded to 4 bytes.
// At 8 bits, palette entry y * 16 + x holds Colour(x, y) and the pixel at (x, y) points there,
// so every depth decodes to the same picture (up to 16 x 16).
Bytes MakeBmp(int width, int height, int bitCount, bool topDown) {
    const int rowBytes = (width * bitCount / 8 + 3) & ~3;
    const int paletteBytes = bitCount == 8 ? 256 * 4 : 0;
    Bytes b{'B', 'M'};
    Put32(b, static_cast<uint32_t>(54 + paletteBytes + rowBytes * height));
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(54 + paletteBytes));
    Put32(b, 40);
    Put32(b, static_cast<uint32_t>(width));
    Put32(b, static_cast<uint32_t>(topDown ? -height : height));
    Put16(b, 1);
    Put16(b, static_cast<uint16_t>(bitCount));
    Put32(b, BI_RGB);
    for (int i = 0; i < 3; ++i) Put32(b, 0);
    Put32(b, bitCount == 8 ? 256 : 0);
    Put32(b, 0);
    for (int k = 0; k < paletteBytes / 4; ++k) Put32(b, Colour(k % 16, k / 16));
    for (int row = 0; row < height; ++row) {
        const int y = topDown ? row : height - 1 - row;
        const size_t start = b.size();
        for (int x = 0; x < width; ++x) {
            const uint32_t c = Colour(x, y);
            if (bitCount == 8) {
                b.push_back(static_cast<uint8_t>(y * 16 + x));
                continue;
            }
            b.insert(b.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
            if (bitCount == 32) b.push_back(0);
        }
        b.resize(start + static_cast<size_t>(rowBytes), 0);
    }
    return b;
}

// The lossy and the sniffed formats come from the system's own encoders.
Bytes EncodedQuadrants(const GUID& container, int width, int height) {
    Picture picture = Picture::Create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.row(y)[x] = Quadrant(x, y, width, height);
    const std::string file = testing::EncodeWithWic(container, picture);
    return Bytes(file.begin(), file.end());
}

class ImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        comInitialized_ = SUCCEEDED(hr);
    }
    void TearDown() override {
        if (comInitialized_) ::CoUninitialize();
    }

    std::wstring Write(const std::wstring& name, const Bytes& bytes) {
        return folder_.Write(name, std::string(bytes.begin(), bytes.end()));
    }

    testing::TempFolder folder_{L"pixgrab-loader"};

private:
    bool comInitialized_ = false;
};

TEST_F(ImageLoaderTest, LoadsBmpPixelsExactly) {
    struct Case {
        const wchar_t* name;
        int width, height, bitCount;
        bool topDown;
    };
    // 5 and 7 pixels wide: rows carry padding; top-down rows must not come out flipped. The
    // depths take the three ways into the picture: 24-bit widened, 32-bit as is, 8-bit converted.
    for (const Case& c : {Case{L"bottom-up.bmp", 5, 3, 24, false}, Case{L"top-down.bmp", 7, 4, 24, true},
                          Case{L"thirty-two.bmp", 5, 3, 32, false}, Case{L"palette.bmp", 7, 5, 8, false},
                          Case{L"palette-top-down.bmp", 5, 3, 8, true}, Case{L"large.bmp", 301, 200, 24, false}}) {
        SCOPED_TRACE(::testing::Message() << c.name);
        const Picture picture = LoadPictureFile(Write(c.name, MakeBmp(c.width, c.height, c.bitCount, c.topDown)));
        ASSERT_EQ(picture.width(), c.width);
        ASSERT_EQ(picture.height(), c.height);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (picture.row(y)[x] != Colour(x, y) && wrong++ == 0)
                    ADD_FAILURE() << "first wrong pixel " << x << "," << y << ": " << std::hex << picture.row(y)[x]
                                  << " instead of " << Colour(x, y);
        EXPECT_EQ(wrong, 0) << "wrong pixels";
    }
}

void ExpectQuadrants(const Picture& picture) {
    const int w = picture.width(), h = picture.height();
    // Sample away from the edges between the flat areas, where the lossy encoder blurs.
    for (int y : {h / 4, 3 * h / 4})
        for (int x : {w / 4, 3 * w / 4}) {
            const uint32_t got = picture.row(y)[x], want = Quadrant(x, y, w, h);
            EXPECT_EQ(got >> 24, 0u) << "the fourth byte stays zero";
            for (int shift : {0, 8, 16}) {
                const int diff = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
                EXPECT_LE(std::abs(diff), 12) << "pixel " << x << "," << y << " channel at bit " << shift;
            }
        }
}

TEST_F(ImageLoaderTest, LoadsJpegCloseToWhatWasEncoded) {
    // Named in two scripts: the path reaches the decoder as UTF-16 all the way.
    const std::wstring name = L"\u0441\u043d\u0438\u043c\u043e\u043a \u753b\u50cf.jpg";
    const Picture picture = LoadPictureFile(Write(name, EncodedQuadrants(GUID_ContainerFormatJpeg, 64, 48)));
    ASSERT_EQ(picture.width(), 64);
    ASSERT_EQ(picture.height(), 48);
    ExpectQuadrants(picture);
}

TEST_F(ImageLoaderTest, ReadsTheContentNotTheExtension) {
    // A PNG saved under a .jpg name is still a good picture: the decoder goes by the file's content.
    const Picture picture =
        LoadPictureFile(Write(L"really-a-png.jpg", EncodedQuadrants(GUID_ContainerFormatPng, 30, 20)));
    ASSERT_EQ(picture.width(), 30);
    ASSERT_EQ(picture.height(), 20);
    ExpectQuadrants(picture);
}

// A 24-bit BMP header claiming the given size, followed by a few bytes of pixels only.
Bytes BmpHeaderOnly(int32_t width, int32_t height) {
    Bytes b = MakeBmp(1, 1, 24, false);
    for (int i = 0; i < 4; ++i) {
        b[18 + i] = uint8_t(uint32_t(width) >> (8 * i));
        b[22 + i] = uint8_t(uint32_t(height) >> (8 * i));
    }
    return b;
}

TEST_F(ImageLoaderTest, BadFilesGiveAShortReasonAndNoPicture) {
    const Bytes goodJpeg = EncodedQuadrants(GUID_ContainerFormatJpeg, 64, 48);
    const Bytes goodBmp = MakeBmp(5, 3, 24, false);
    Bytes garbage(4096);
    uint32_t seed = 12345;
    for (uint8_t& byte : garbage) byte = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    const std::string text = "This is not a picture, just some words in a file.\r\n";

    struct Case {
        const wchar_t* name;
        std::function<std::wstring()> make;  // returns the path to load
        const wchar_t* reason;
    };
    const Case cases[] = {
        {L"missing", [&] { return folder_ / L"no-such-file.jpg"; }, L"not found"},
        {L"missing folder", [&] { return folder_ / L"no-such-folder\\a.bmp"; }, L"not found"},
        {L"zero bytes", [&] { return Write(L"empty.jpg", {}); }, L"empty"},
        {L"truncated BMP header", [&] { return Write(L"cut.bmp", Bytes(goodBmp.begin(), goodBmp.begin() + 20)); },
         L"not an image or is damaged"},
        {L"first 100 bytes of a JPEG",
         [&] { return Write(L"cut.jpg", Bytes(goodJpeg.begin(), goodJpeg.begin() + 100)); },
         L"not an image or is damaged"},
        {L"random garbage", [&] { return Write(L"noise.jpg", garbage); }, L"not an image or is damaged"},
        {L"text named .bmp", [&] { return Write(L"words.bmp", Bytes(text.begin(), text.end())); },
         L"not an image or is damaged"},
        {L"BMP claiming 100000 x 100000", [&] { return Write(L"huge.bmp", BmpHeaderOnly(100000, 100000)); },
         L"too large"},
        {L"BMP claiming 40000 x 1", [&] { return Write(L"wide.bmp", BmpHeaderOnly(40000, 1)); }, L"too large"},
        {L"a folder", [&] { return folder_.path(); }, L"cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name);
        const std::wstring path = c.make();
        try {
            Picture picture = LoadPictureFile(path);
            ADD_FAILURE() << "loaded a " << picture.width() << " x " << picture.height() << " picture";
        } catch (const Error& e) {
            EXPECT_THAT(e.message(), ::testing::HasSubstr(c.reason));
        }
    }
}

TEST_F(ImageLoaderTest, JpegCutInTheMiddleLoadsWhateverTheDecoderGivesOrFailsCleanly) {
    const Bytes whole = EncodedQuadrants(GUID_ContainerFormatJpeg, 64, 48);
    const std::wstring path = Write(L"half.jpg", Bytes(whole.begin(), whole.begin() + whole.size() / 2));
    try {
        const Picture picture = LoadPictureFile(path);
        // Accepted as the decoder returned it: then it is the whole frame, never a smaller buffer.
        EXPECT_EQ(picture.width(), 64);
        EXPECT_EQ(picture.height(), 48);
    } catch (const Error& e) {
        EXPECT_THAT(e.message(), ::testing::HasSubstr(L"not an image or is damaged"));
    }
}

}  // namespace
}  // namespace pixgrab
