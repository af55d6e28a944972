// Pictures as other programs put them on the clipboard, and what each format keeps of them: every
// bitmap header a program may write (versions, bit-field masks, palettes, alpha), transparency
// kept in PNG and laid over white in BMP and JPEG.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "capture/capture_file_store.h"
#include "imaging/dib_picture.h"
#include "imaging/png_codec.h"
#include "support/files.h"
#include "support/image_files.h"
#include "win32/errors.h"
#include "win32/text.h"

namespace pixgrab {
namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian writers, in the byte order of every DIB field: Put32(out, 0x11223344) appends 44
// 33 22 11.
void Put32(Bytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Put16(Bytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// A packed DIB: header of `headerSize` bytes (40 = BITMAPINFOHEADER, 124 = BITMAPV5HEADER),
// masks after a plain header when `masks` are given, a palette, then rows of `rowBytes` each,
// padded to four bytes, the top row first when `topDown`.
struct DibShape {
    uint32_t headerSize = 40;
    int width = 2;
    int height = 2;
    bool topDown = false;
    uint16_t bitCount = 32;
    uint32_t compression = BI_RGB;
    std::vector<uint32_t> masks;    // R, G, B[, A]
    std::vector<uint32_t> palette;  // 0x00RRGGBB
    std::function<uint32_t(int, int)> value;  // the stored pixel value (or palette index) at x, y
};

// Fields go in BITMAPINFOHEADER order: size, width, height (negative for top-down), one plane, bit
// count, compression, three zero fields, palette count and one more zero. A larger header gets its
// four masks at offset 40 and is then zero-padded to headerSize. A plain header gets only the
// masks given, straight after it.
Bytes MakeDib(const DibShape& shape) {
    Bytes dib;
    Put32(dib, shape.headerSize);
    Put32(dib, static_cast<uint32_t>(shape.width));
    Put32(dib, static_cast<uint32_t>(shape.topDown ? -shape.height : shape.height));
    Put16(dib, 1);
    Put16(dib, shape.bitCount);
    Put32(dib, shape.compression);
    for (int i = 0; i < 3; ++i) Put32(dib, 0);  // image size, resolution
    Put32(dib, static_cast<uint32_t>(shape.palette.size()));
    Put32(dib, 0);
    if (shape.headerSize > 40) {
        for (size_t i = 0; i < 4; ++i) Put32(dib, i < shape.masks.size() ? shape.masks[i] : 0);
        dib.resize(shape.headerSize, 0);
    } else {
        for (uint32_t mask : shape.masks) Put32(dib, mask);
    }
    for (uint32_t colour : shape.palette) Put32(dib, colour);
    // Rows are padded to whole 32-bit words: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 * 4 =
    // 12 bytes, of which 9 hold pixels.
    const size_t rowBytes = (static_cast<size_t>(shape.width) * shape.bitCount + 31) / 32 * 4;
    for (int stored = 0; stored < shape.height; ++stored) {
        // Unless topDown, the rows are stored bottom-up, so the first stored row of a picture 2
        // high holds y = 1.
        const int y = shape.topDown ? stored : shape.height - 1 - stored;
        Bytes row(rowBytes, 0);
        for (int x = 0; x < shape.width; ++x) {
            const uint32_t v = shape.value(x, y);
            switch (shape.bitCount) {
                // One-bit pixels go high bit first: x = 0 is bit 7 of byte 0, and x = 9 is bit 6
                // of byte 1.
                case 1: row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8)); break;
                case 8: row[x] = static_cast<uint8_t>(v); break;
                // memcpy takes the first bytes of v, which on a little-endian machine are its low
                // bytes, matching the DIB byte order.
                case 16: std::memcpy(&row[x * 2], &v, 2); break;
                case 24: std::memcpy(&row[x * 3], &v, 3); break;
                case 32: std::memcpy(&row[x * 4], &v, 4); break;
            }
        }
        dib.insert(dib.end(), row.begin(), row.end());
    }
    return dib;
}

struct DibCase {
    const char* name;
    DibShape shape;
    bool alpha;                             // the picture keeps an alpha channel
    std::function<uint32_t(int, int)> expected;  // 0xAARRGGBB, alpha 0 when opaque
};

// Gives each position its own colour: (1, 1) is 0x102030 * 2 + 0x010101 = 0x214161. For these
// small sizes the top byte stays zero, so the same function also serves as an opaque expected
// value.
uint32_t Colour(int x, int y) { return 0x102030u * static_cast<uint32_t>(x + 1) + 0x010101u * static_cast<uint32_t>(y); }

class DibHeaders : public ::testing::TestWithParam<DibCase> {};

// The bottom-up and top-down cases both expect Colour at the same (x, y), so row(0) must be the
// top row whichever way the DIB stored it.
TEST_P(DibHeaders, GiveThePixelsTheyDescribe) {
    const DibCase& c = GetParam();
    const Picture picture = PictureFromDib(MakeDib(c.shape));
    ASSERT_EQ(picture.width(), c.shape.width);
    ASSERT_EQ(picture.height(), c.shape.height);
    EXPECT_EQ(picture.hasAlpha(), c.alpha);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) EXPECT_EQ(picture.row(y)[x], c.expected(x, y)) << x << "," << y;
}

// In the 5-5-5 case, 0x7C00 fills the red field and 0x001F the blue one, and these widen to
// 0xFF0000 and 0x0000FF. In the reordered 32-bit case, the given masks pick red 0x33, green 0x22
// and blue 0x11 out of 0x11223344. A fifth-version picture whose alpha is zero everywhere counts
// as opaque.
INSTANTIATE_TEST_SUITE_P(
    Clipboard, DibHeaders,
    ::testing::Values(
        DibCase{"Plain24BitBottomUp", {40, 3, 2, false, 24, BI_RGB, {}, {}, Colour}, false, Colour},
        DibCase{"Plain24BitTopDown", {40, 3, 2, true, 24, BI_RGB, {}, {}, Colour}, false, Colour},
        // A plain header's fourth byte is no alpha, whatever a program put there.
        DibCase{"Plain32BitWithJunkInTheFourthByte",
                {40, 3, 2, false, 32, BI_RGB, {}, {}, [](int x, int y) { return Colour(x, y) | 0x7F000000u; }},
                false, Colour},
        DibCase{"Plain16BitIsFiveFiveFive",
                {40, 2, 1, false, 16, BI_RGB, {}, {}, [](int x, int) { return x ? 0x7C00u : 0x001Fu; }},
                false, [](int x, int) { return x ? 0xFF0000u : 0x0000FFu; }},
        DibCase{"BitFieldsFiveSixFiveAfterThePlainHeader",
                {40, 3, 1, false, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {},
                 [](int x, int) { return std::vector<uint32_t>{0xF800, 0x07E0, 0x001F}[x]; }},
                false, [](int x, int) { return std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF}[x]; }},
        DibCase{"BitFieldsThirtyTwoInAnotherOrder",
                {40, 1, 1, false, 32, BI_BITFIELDS, {0x0000FF00, 0x00FF0000, 0xFF000000}, {},
                 [](int, int) { return 0x11223344u; }},
                false, [](int, int) { return 0x00332211u; }},
        DibCase{"VersionFiveWithAlpha",
                {124, 2, 1, false, 32, BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {},
                 [](int x, int) { return x ? 0x80102030u : 0x00405060u; }},
                true, [](int x, int) { return x ? 0x80102030u : 0x00405060u; }},
        DibCase{"VersionFiveAlphaAllZeroIsOpaque",
                {124, 2, 1, false, 32, BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {},
                 [](int x, int) { return x ? 0x00102030u : 0x00405060u; }},
                false, [](int x, int) { return x ? 0x102030u : 0x405060u; }},
        DibCase{"VersionFivePlainWithAnAlphaMask",
                {124, 1, 1, false, 32, BI_RGB, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {},
                 [](int, int) { return 0xC0AABBCCu; }},
                true, [](int, int) { return 0xC0AABBCCu; }},
        DibCase{"EightBitPalette",
                {40, 3, 1, false, 8, BI_RGB, {}, {0x112233, 0x445566, 0x778899}, [](int x, int) { return 2u - x; }},
                false, [](int x, int) { return std::vector<uint32_t>{0x778899, 0x445566, 0x112233}[x]; }},
        DibCase{"OneBitPalette",
                {40, 9, 1, false, 1, BI_RGB, {}, {0x000000, 0xFFFFFF}, [](int x, int) { return x % 2u; }}, false,
                [](int x, int) { return x % 2 ? 0xFFFFFFu : 0u; }}),
    [](const ::testing::TestParamInfo<DibCase>& info) { return std::string(info.param.name); });

// Each damage patches one field of a good picture: offset 16 is compression, and offsets 4 and 8
// are width and height. Each refusal must be an Error with a message; any other exception type
// escapes the loop and fails the test.
TEST(DibHeaders, DamagedOnesAreRefusedWithAReason) {
    const Bytes good = MakeDib({40, 4, 4, false, 32, BI_RGB, {}, {}, Colour});
    struct Damage {
        const char* what;
        Bytes bytes;
    };
    Bytes cut = good;
    cut.resize(good.size() - 5);
    // The set bits of 0xF0F0F0F0 are split into separate runs instead of forming one contiguous
    // block.
    Bytes brokenMask = MakeDib({40, 1, 1, false, 32, BI_BITFIELDS, {0xF0F0F0F0, 0xFF00, 0xFF}, {}, Colour});
    Bytes rle = good;
    rle[16] = BI_RLE8;
    Bytes noSize = good;
    std::memset(&noSize[4], 0, 4);
    Bytes huge = MakeDib({40, 1, 1, false, 32, BI_RGB, {}, {}, Colour});
    // 40000 x 40000 at 32 bits would need 6.4 billion bytes of rows, far beyond the bytes actually
    // present.
    const uint32_t side = 40000;
    std::memcpy(&huge[4], &side, 4);
    std::memcpy(&huge[8], &side, 4);
    for (const Damage& damage : {Damage{"rows cut short", cut}, Damage{"a mask with gaps", brokenMask},
                                 Damage{"run-length compressed", rle}, Damage{"no width", noSize},
                                 Damage{"40000 x 40000 in a few bytes", huge}, Damage{"nothing", {}}}) {
        try {
            PictureFromDib(damage.bytes);
            ADD_FAILURE() << damage.what << " was read";
        } catch (const Error& error) {
            EXPECT_FALSE(error.message().empty()) << damage.what;
        }
    }
}

// Half of the picture fully transparent over black, a quarter half transparent red.
Picture TransparentPicture() {
    Picture picture = Picture::Create(8, 4);
    // Columns 0 to 3 have alpha 0. Columns 4 to 7 hold red at alpha 0x80 in rows 0 and 1, and
    // opaque blue in rows 2 and 3.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) picture.row(y)[x] = x < 4 ? 0x00000000u : (y < 2 ? 0x80FF0000u : 0xFF0000FFu);
    picture.SetHasAlpha(true);
    return picture;
}

TEST(Transparency, PngKeepsItExactlyAndBmpAndJpegLayItOverWhite) {
    CaptureFileStore store(testing::BinFolder() + L"\\DIjpg.dll");
    const Picture picture = TransparentPicture();

    const Picture png = DecodePng(store.Encode(picture, {OutputFormat::Png, 75, 0}).bytes);
    ASSERT_TRUE(png.hasAlpha());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(png.row(y)[x], picture.row(y)[x]) << x << "," << y;

    const EncodedCapture bmp = store.Encode(picture, {OutputFormat::Bmp, 75, 0});
    const testing::Pixels flat = testing::ReadBmpBytes(std::string(bmp.bytes.begin(), bmp.bytes.end())).image;
    EXPECT_EQ(flat.at(0, 0), 0xFFFFFFu) << "transparent black is white, not black";
    // Red at alpha 0x80 over white keeps red at 0xFF, while green and blue become 0xFF * (255 -
    // 128) / 255, about 0x7F, hence 0xFF7F7F.
    EXPECT_EQ(flat.at(5, 0), 0xFF7F7Fu) << "half transparent red is pink";
    EXPECT_EQ(flat.at(5, 3), 0x0000FFu) << "opaque stays as it is";

    const EncodedCapture jpeg = store.Encode(picture, {OutputFormat::Jpeg, 95, 0});
    const testing::Pixels lossy = testing::ReadJpegBytes(std::string(jpeg.bytes.begin(), jpeg.bytes.end())).image;
    const uint32_t corner = lossy.at(0, 0);
    // JPEG is lossy, so each channel of the fully transparent corner is checked only to reach
    // 0xE0, not to equal 0xFF exactly.
    for (int shift : {0, 8, 16}) EXPECT_GE((corner >> shift) & 0xFF, 0xE0u) << "the transparent part is near white";
}

// Masking to 24 bits leaves alpha 0, the opaque form here. The decoded PNG must report no alpha
// and match every colour exactly at an odd size, 33 x 17.
TEST(Transparency, AnOpaquePictureIsAnRgbPngOfExactlyItsPixels) {
    CaptureFileStore store(testing::BinFolder() + L"\\DIjpg.dll");
    Picture picture = Picture::Create(33, 17);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x) picture.row(y)[x] = Colour(x, y) & 0xFFFFFFu;
    const Picture png = DecodePng(store.Encode(picture, {OutputFormat::Png, 75, 0}).bytes);
    EXPECT_FALSE(png.hasAlpha());
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x) ASSERT_EQ(png.row(y)[x] & 0xFFFFFFu, picture.row(y)[x]) << x << "," << y;
}

}  // namespace
}  // namespace pixgrab
