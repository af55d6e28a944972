// BMP files through the program's own reader (dib_format): depths, header versions, row order,
// alpha, damage, and previews shrunk while the rows are converted.

#include "imaging/bmp_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "imaging/image_loader.h"
#include "support/files.h"
#include "support/image_files.h"
#include "support/pixels.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "unit/preview_reference.h"
#include "win32/errors.h"

namespace pixgrab {
namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian, a byte at a time (GCC 12 misreads an inserted initializer list as overflowing).
void PutLittleEndian(Bytes& b, uint32_t v, int bytes) {
    // The low byte goes first: 'B' | 'M' << 8 is 0x4D42 and comes out as 'B', 'M'.
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void Put16(Bytes& b, uint32_t v) { PutLittleEndian(b, v, 2); }
void Put32(Bytes& b, uint32_t v) { PutLittleEndian(b, v, 4); }

struct BmpShape {
    int width;
    int height;
    int bitCount;              // 16, 24 or 32
    bool topDown;
    uint32_t headerSize = 40;  // 40: BITMAPINFOHEADER, 124: BITMAPV5HEADER
    uint32_t compression = 0;  // BI_RGB, or BI_BITFIELDS (3) with the masks below
    uint32_t masks[4] = {};    // red, green, blue, alpha
};

// A BMP file as other programs write them; `stored(x, y)` is the pixel's stored value, written in
// its 2, 3 or 4 bytes.
Bytes MakeBmpFile(const BmpShape& shape, const std::function<uint32_t(int, int)>& stored) {
    // With a 40-byte header, BI_BITFIELDS masks follow the header as three DWORDs. A 124-byte
    // header holds all four masks inside itself, so nothing follows it.
    const bool masksAfterHeader = shape.compression == 3 && shape.headerSize == 40;
    // The pixel data starts after the 14-byte file header, the info header and any separate masks:
    // for 5-6-5 with a 40-byte header that is 14 + 40 + 12 = 66.
    const uint32_t pixelsAt = 14 + shape.headerSize + (masksAfterHeader ? 12 : 0);
    // Rows are padded to a multiple of 4 bytes: 7 pixels at 24 bits is 21 bytes, stored as 24.
    const int rowBytes = (shape.width * shape.bitCount / 8 + 3) & ~3;
    const uint32_t fileSize = pixelsAt + static_cast<uint32_t>(rowBytes * shape.height);
    Bytes b;
    b.reserve(fileSize);
    PutLittleEndian(b, 'B' | 'M' << 8, 2);
    Put32(b, fileSize);
    Put32(b, 0);
    Put32(b, pixelsAt);
    Put32(b, shape.headerSize);
    Put32(b, static_cast<uint32_t>(shape.width));
    // A negative height marks rows stored top row first.
    Put32(b, static_cast<uint32_t>(shape.topDown ? -shape.height : shape.height));
    Put16(b, 1);
    Put16(b, static_cast<uint32_t>(shape.bitCount));
    Put32(b, shape.compression);
    for (int i = 0; i < 5; ++i) Put32(b, 0);  // image size, resolution, colours used and important
    if (shape.headerSize > 40) {
        for (uint32_t mask : shape.masks) Put32(b, mask);
        // After the 40 bytes and 16 of masks, the header is zero-filled out to its declared 124
        // bytes.
        b.resize(14 + shape.headerSize, 0);  // colour space and the rest: unused here
    } else if (masksAfterHeader) {
        for (int i = 0; i < 3; ++i) Put32(b, shape.masks[i]);
    }
    for (int row = 0; row < shape.height; ++row) {
        // A bottom-up file stores the picture's last row first.
        const int y = shape.topDown ? row : shape.height - 1 - row;
        const size_t start = b.size();
        for (int x = 0; x < shape.width; ++x) {
            PutLittleEndian(b, stored(x, y), shape.bitCount / 8);
        }
        // Zero-fills the row out to its padded length.
        b.resize(start + static_cast<size_t>(rowBytes), 0);
    }
    return b;
}

uint32_t Colour(int x, int y) { return testing::ScreenPixel(x, y, 301, 200); }

// stored is the value written into the file, and expected is the pixel the reader should give for
// it.
struct ExactCase {
    const char* name;
    BmpShape shape;
    std::function<uint32_t(int, int)> stored;
    std::function<uint32_t(int, int)> expected;
    bool hasAlpha;
};

TEST(BmpReader, ReadsDepthsHeadersAndRowOrdersExactly) {
    const auto opaque = [](int x, int y) { return Colour(x, y); };
    // Alpha that varies, over colours that go on under it.
    const auto withAlpha = [](int x, int y) { return uint32_t((x * 37 + y * 11) & 0xFF) << 24 | Colour(x, y); };
    // Packs 5 bits of red at bit 11, 6 of green at bit 5 and 5 of blue at bit 0, matching the
    // 0xF800, 0x07E0 and 0x001F masks.
    const auto rgb565 = [](int x, int y) { return uint32_t((x * 3 + y) & 31) << 11 | uint32_t((x + y * 5) & 63) << 5 | uint32_t(y & 31); };
    const auto from565 = [&](int x, int y) {
        const uint32_t v = rgb565(x, y);
        // Scales a field to 0..255 rounding to the nearest: 16 of 31 gives (4080 + 15) / 31 = 132,
        // and 31 gives 255.
        const auto widen = [](uint32_t value, uint32_t maximum) { return (value * 255 + maximum / 2) / maximum; };
        return widen(v >> 11, 31) << 16 | widen((v >> 5) & 63, 63) << 8 | widen(v & 31, 31);
    };
    const ExactCase cases[] = {
        {"24-bit bottom-up", {7, 5, 24, false}, opaque, opaque, false},
        {"24-bit top-down", {7, 5, 24, true}, opaque, opaque, false},
        // The fourth byte of a plain 32-bit bitmap is not alpha, whatever it holds.
        {"32-bit bottom-up", {5, 3, 32, false}, withAlpha, opaque, false},
        {"32-bit top-down", {5, 3, 32, true}, withAlpha, opaque, false},
        {"32-bit with an alpha mask", {9, 4, 32, false, 124, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}}, withAlpha,
         withAlpha, true},
        // An alpha mask but every alpha zero, as some programs write: opaque.
        {"32-bit with an unused alpha mask", {9, 4, 32, true, 124, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}},
         opaque, opaque, false},
        {"16-bit 5-6-5", {6, 4, 16, false, 40, 3, {0xF800, 0x07E0, 0x001F, 0}}, rgb565, from565, false},
    };
    for (const ExactCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = MakeBmpFile(c.shape, c.stored);
        // Loads through LoadPictureBytes, so the file goes through the same loader entry point as
        // other callers, not straight to DecodeBmp.
        const Picture picture = LoadPictureBytes(file.data(), file.size());
        ASSERT_EQ(picture.width(), c.shape.width);
        ASSERT_EQ(picture.height(), c.shape.height);
        EXPECT_EQ(picture.hasAlpha(), c.hasAlpha);
        for (int y = 0; y < c.shape.height; ++y)
            for (int x = 0; x < c.shape.width; ++x)
                ASSERT_EQ(picture.row(y)[x], c.expected(x, y)) << "pixel " << x << "," << y;
    }
}

// Each case changes one byte of a good 7 x 5 file. Offset 14 is the header size, 26 the planes, 28
// the bit depth and 30 the compression. Byte 11 is the second byte of the pixel offset, so 0x40
// there adds 16384, far past the 174-byte file. Offset 18 is the width's low byte, turning 7 into
// 0.
TEST(BmpReader, RefusesDamagedFilesWithAShortReason) {
    const Bytes good = MakeBmpFile({7, 5, 24, false}, Colour);
    const auto changed = [&](size_t at, uint8_t value) {
        Bytes bytes = good;
        bytes[at] = value;
        return bytes;
    };
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"rows cut short", Bytes(good.begin(), good.end() - 10)},
        {"a header too small to be one", changed(14, 8)},
        {"two planes", changed(26, 2)},
        {"an unknown depth", changed(28, 7)},
        {"run-length compressed", changed(30, 1)},
        {"rows said to start past the end", changed(11, 0x40)},
        {"no width", changed(18, 0)},
    };
    for (const Case& c : cases) {
        // Each damaged file is tried both for a full read (a 0 x 0 box) and for a 2 x 2 preview,
        // since shrinking converts rows on a separate path.
        for (const SIZE box : {SIZE{0, 0}, SIZE{2, 2}}) {
            SCOPED_TRACE(::testing::Message() << c.name << (box.cx ? ", for a preview" : ""));
            try {
                const Picture picture = DecodeBmp(c.bytes, box);
                ADD_FAILURE() << "read a " << picture.width() << " x " << picture.height() << " picture";
            } catch (const Error& e) {
                EXPECT_THAT(e.message(), ::testing::HasSubstr(L"not an image or is damaged"));
            }
        }
    }
    // Shows the damage cases fail because of their changed byte, not because the base file was
    // already unreadable.
    EXPECT_EQ(DecodeBmp(good).width(), 7);  // undamaged, it reads
}

TEST(BmpPreview, ShrinksEachRowOrderAndDepthAsItConverts) {
    const auto withAlpha = [](int x, int y) { return uint32_t((x * 37 + y * 11) & 0xFF) << 24 | Colour(x, y); };
    struct Case {
        const char* name;
        BmpShape shape;
        std::function<uint32_t(int, int)> stored;
        bool alpha;
    };
    const Case cases[] = {
        {"24-bit bottom-up", {301, 200, 24, false}, Colour, false},
        {"24-bit top-down", {301, 200, 24, true}, Colour, false},
        {"32-bit with alpha", {301, 200, 32, false, 124, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}}, withAlpha, true},
        {"32-bit with an unused alpha mask", {301, 200, 32, true, 124, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}},
         Colour, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture shown = DecodeBmp(MakeBmpFile(c.shape, c.stored), {30, 20});
        ASSERT_EQ(shown.width(), 31);  // a tenth of 301 x 200, rounded up
        ASSERT_EQ(shown.height(), 20);
        EXPECT_EQ(shown.hasAlpha(), c.alpha);
        // Each channel, alpha included, may differ by 1 from the reference average, allowing for
        // rounding.
        const testing::Pixels expected = testing::BoxAverage(301, 200, 10, c.alpha, c.stored);
        for (int y = 0; y < expected.height; ++y)
            for (int x = 0; x < expected.width; ++x)
                for (int shift = 0; shift < 32; shift += 8)
                    ASSERT_LE(std::abs(int((shown.row(y)[x] >> shift) & 0xFF) - int((expected.at(x, y) >> shift) & 0xFF)), 1)
                        << "pixel " << x << "," << y << " bits " << shift;
    }
}

TEST(BmpPreview, TakesTheLargestWholeFactorThatCoversTheBoxAtEachDpi) {
    const auto colour = [](int x, int y) { return testing::ScreenPixel(x, y, 1920, 1080); };
    const Bytes file = MakeBmpFile({1920, 1080, 24, false}, colour);
    struct Case {
        int dpi, factor, width, height;
    };
    // Each case pairs a DPI with the whole shrink factor expected for it and the size that
    // follows: 1920 / 4 = 480 and 1080 / 4 = 270 at 96 DPI.
    for (const Case c : {Case{96, 4, 480, 270}, Case{144, 3, 640, 360}, Case{192, 2, 960, 540}}) {
        SCOPED_TRACE(::testing::Message() << c.dpi << " DPI");
        const Picture shown = LoadPictureBytes(file.data(), file.size(), testing::PreviewBox(c.dpi));
        ASSERT_EQ(shown.width(), c.width);
        ASSERT_EQ(shown.height(), c.height);
        const testing::Pixels expected = testing::BoxAverage(1920, 1080, c.factor, false, colour);
        EXPECT_LE(testing::Compare(testing::ImageOf(shown), [&](int x, int y) { return expected.at(x, y); }).largest, 1);
    }
}

}  // namespace
}  // namespace pixgrab
