// DIjpg.dll called directly, as any program may call it: good and bad bitmap files.

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ostream>

#include <gtest/gtest.h>

#include "jpeg/dijpg.h"
#include "support/files.h"
#include "support/image_files.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "win32/handles.h"

namespace pixgrab {
namespace {

using testing::PathExists;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

// The handle is a function-local static, so DIjpg.dll is loaded from the test binaries' folder on
// the first call only, while DIWriteJpg is looked up on every call; a missing library or export
// gives nullptr, which SetUp reports.
DIWriteJpgFn Encoder() {
    static UniqueLibrary library(::LoadLibraryW((testing::BinFolder() + L"\\DIjpg.dll").c_str()));
    if (!library) return nullptr;
    return reinterpret_cast<DIWriteJpgFn>(reinterpret_cast<void*>(::GetProcAddress(library.get(), "DIWriteJpg")));
}

// Writes the value's bytes at offset in the machine's order, little-endian on Windows, the order
// BMP fields use; the caller keeps offset + sizeof(T) within bytes.
template <typename T>
void Put(std::string& bytes, size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

struct Layout {
    int width;
    int height;
    int bitCount = 24;
    bool topDown = false;
    uint32_t infoSize = 40;  // 124 for a BITMAPV5HEADER
    uint32_t gap = 0;        // bytes between the headers and the rows
    // 2835 pixels per metre is 72 per inch (2835 * 0.0254 = 72.009), the density
    // KeepsTheBitmapsResolution expects in the JPEG.
    int32_t pixelsPerMeter = 2835;
};

void PrintTo(const Layout& l, std::ostream* out) {
    *out << l.width << "x" << l.height << ", " << l.bitCount << " bits, " << (l.topDown ? "top-down" : "bottom-up")
         << ", header " << l.infoSize << ", gap " << l.gap;
}

// A BMP file as other programs write them, built here byte by byte.
template <typename PixelFn>
std::string MakeBmp(const Layout& layout, PixelFn pixel) {
    const size_t bytesPerPixel = layout.bitCount / 8;
    // Rows are padded to a multiple of 4 bytes: 37 pixels at 24 bits take 111 bytes, rounded up to
    // 112.
    const size_t stride = (layout.width * bytesPerPixel + 3) & ~size_t{3};
    // The 14-byte file header, then the info header and the gap: 54 for the default layout.
    const size_t offset = 14 + layout.infoSize + layout.gap;
    // Zero-filled, so row padding, the gap, the compression field (0, BI_RGB) and every header
    // field not set below stay zero.
    std::string bytes(offset + stride * layout.height, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put<uint32_t>(bytes, 2, static_cast<uint32_t>(bytes.size()));
    Put<uint32_t>(bytes, 10, static_cast<uint32_t>(offset));
    Put<uint32_t>(bytes, 14, layout.infoSize);
    Put<int32_t>(bytes, 18, layout.width);
    Put<int32_t>(bytes, 22, layout.topDown ? -layout.height : layout.height);
    Put<uint16_t>(bytes, 26, 1);
    Put<uint16_t>(bytes, 28, static_cast<uint16_t>(layout.bitCount));
    Put<uint32_t>(bytes, 34, static_cast<uint32_t>(stride * layout.height));
    Put<int32_t>(bytes, 38, layout.pixelsPerMeter);
    Put<int32_t>(bytes, 42, layout.pixelsPerMeter);
    for (int y = 0; y < layout.height; ++y) {
        // Bottom-up files store the last picture row first: in a 3-row file, row 0 goes to stored
        // row 2.
        const int stored = layout.topDown ? y : layout.height - 1 - y;
        char* out = bytes.data() + offset + stride * stored;
        for (int x = 0; x < layout.width; ++x, out += bytesPerPixel) {
            const uint32_t value = pixel(x, y);
            // These are the low bytes of 0x00RRGGBB on a little-endian machine; at 24 bits the top
            // byte is left out.
            std::memcpy(out, &value, bytesPerPixel);  // B, G, R (and the unused byte)
        }
    }
    return bytes;
}

// Smooth in both directions and different in every channel: a flip, a mirror, swapped
// channels or a wrong row length all show up as large differences.
uint32_t Smooth(int x, int y, int width, int height) {
    // Gentle slopes even in a tiny image, where the encoder's shared chroma would smear steep ones.
    const uint32_t r = static_cast<uint32_t>(40 + x * 200 / (width + 64));
    // With x below width, red stays within 40..239; likewise green stays within 30..209 and blue
    // within 71..220, so no channel leaves its byte.
    const uint32_t g = static_cast<uint32_t>(30 + y * 180 / (height + 64));
    const uint32_t b = static_cast<uint32_t>(220 - (x + y) * 150 / (width + height + 128));
    return (r << 16) | (g << 8) | b;
}

// Each test gets a new temporary folder with source.bmp and out.jpg paths in it, while all tests
// share the library handle through Encoder.
class DIjpgTest : public ::testing::Test {
protected:
    // An assertion in SetUp stops the test before its body, so no test calls through a null
    // pointer.
    void SetUp() override { ASSERT_NE(encode, nullptr) << "DIjpg.dll or its DIWriteJpg is missing beside the tests"; }

    // The bitmap is written to source first, so every call reads a real file; DIjpg's status code
    // is returned unchanged.
    int32_t Encode(const std::string& bmp, int quality = 75, int progressive = 0) {
        WriteFileBytes(source, bmp);
        return encode(source.c_str(), destination.c_str(), quality, progressive);
    }

    DIWriteJpgFn encode = Encoder();
    TempFolder folder;
    // Members are initialised in declaration order, so folder is built before these paths are
    // taken from it.
    std::wstring source = folder / L"source.bmp";
    std::wstring destination = folder / L"out.jpg";
};

class DIjpgGoodSource : public DIjpgTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(DIjpgGoodSource, EncodesThePixelsTheRightWayUp) {
    const Layout layout = GetParam();
    // Each 32-bit pixel's spare byte is set to 0x7F, yet the result is compared against Smooth
    // alone.
    const auto pixel = [&](int x, int y) {
        // The fourth byte of a 32-bit pixel means nothing in a BI_RGB file.
        return Smooth(x, y, layout.width, layout.height) | (layout.bitCount == 32 ? 0x7F000000u : 0);
    };
    ASSERT_EQ(Encode(MakeBmp(layout, pixel), 95), kDIJpgOk);

    const testing::JpegFile jpeg = testing::ReadJpegFile(destination);
    ASSERT_EQ(jpeg.image.width, layout.width);
    ASSERT_EQ(jpeg.image.height, layout.height);
    EXPECT_EQ(jpeg.components, 3);
    const testing::Difference difference =
        testing::Compare(jpeg.image, [&](int x, int y) { return Smooth(x, y, layout.width, layout.height); });
    EXPECT_LT(difference.mean, 2.0);
    EXPECT_LT(difference.largest, 24);
}

// Layout fields in order are width, height, bitCount, topDown, infoSize and gap: 37 x 21 gives
// rows with padding, 1 x 1 gives a single padded pixel, 124 gives a V5 header, and the last layout
// puts a 10-byte gap before the rows.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DIjpgGoodSource,
    ::testing::Values(Layout{64, 48}, Layout{37, 21}, Layout{37, 21, 24, true}, Layout{37, 21, 32},
                      Layout{37, 21, 32, true}, Layout{1, 1}, Layout{3, 200}, Layout{50, 30, 32, false, 124},
                      Layout{50, 30, 24, false, 40, 10}),
    [](const auto& info) {
        const Layout& l = info.param;
        return std::to_string(l.width) + "x" + std::to_string(l.height) + "_" + std::to_string(l.bitCount) +
               (l.topDown ? "_topdown" : "_bottomup") + "_header" + std::to_string(l.infoSize) + "_gap" +
               std::to_string(l.gap);
    });

TEST_F(DIjpgTest, KeepsTheBitmapsResolution) {
    // The default 2835 pixels per metre must reach the JFIF header as 72 dots per inch, density
    // unit 1, while zero must come out as density unit 0, no units.
    ASSERT_EQ(Encode(MakeBmp(Layout{8, 8}, [](int, int) { return 0x808080u; })), kDIJpgOk);
    testing::JpegFile jpeg = testing::ReadJpegFile(destination);
    EXPECT_EQ(jpeg.densityUnit, 1);
    EXPECT_EQ(jpeg.xDensity, 72);
    EXPECT_EQ(jpeg.yDensity, 72);

    Layout unknown{8, 8};
    unknown.pixelsPerMeter = 0;
    ASSERT_EQ(Encode(MakeBmp(unknown, [](int, int) { return 0x808080u; })), kDIJpgOk);
    EXPECT_EQ(testing::ReadJpegFile(destination).densityUnit, 0);
}

// Files that are not a 24/32-bit uncompressed BMP, or whose headers promise more than the file holds.
struct BadSource {
    const char* name;
    std::string bytes;
};

// Each changed case starts from one good 10 x 10 bitmap and edits one header field at its offset:
// 10 pixel offset, 14 info size, 18 width, 22 height, 26 planes, 28 bit count, 30 compression.
std::vector<BadSource> BadSources() {
    const std::string good = MakeBmp(Layout{10, 10}, [](int x, int y) { return Smooth(x, y, 10, 10); });
    std::vector<BadSource> cases;
    const auto changed = [&](const char* name, auto edit) {
        std::string bytes = good;
        edit(bytes);
        cases.push_back({name, bytes});
    };
    cases.push_back({"zero_bytes", {}});
    cases.push_back({"not_a_bmp", std::string(200, 'x')});
    cases.push_back({"truncated_header", std::string(good.begin(), good.begin() + 30)});
    changed("claims_100000x100000", [](auto& b) {
        Put<int32_t>(b, 18, 100000);
        Put<int32_t>(b, 22, 100000);
    });
    changed("claims_huge_width_one_row", [](auto& b) {
        // INT32_MAX pixels at 3 bytes each make a row far longer than 32 bits can hold.
        Put<int32_t>(b, 18, INT32_MAX);
        Put<int32_t>(b, 22, 1);
    });
    // INT32_MIN has no positive counterpart in 32 bits, so it cannot stand for a top-down height.
    changed("height_int_min", [](auto& b) { Put<int32_t>(b, 22, INT32_MIN); });
    changed("height_zero", [](auto& b) { Put<int32_t>(b, 22, 0); });
    changed("width_negative", [](auto& b) { Put<int32_t>(b, 18, -10); });
    // A 10-pixel row takes 30 bytes padded to 32, so the byte removed is padding: the file is one
    // byte short of the rows its header promises, even though every pixel is there.
    changed("rows_cut_short", [](auto& b) { b.pop_back(); });
    changed("pixel_offset_past_end", [](auto& b) { Put<uint32_t>(b, 10, 0xFFFFFFF0u); });
    changed("pixel_offset_inside_header", [](auto& b) { Put<uint32_t>(b, 10, 20); });
    changed("info_header_size_huge", [](auto& b) { Put<uint32_t>(b, 14, 0xFFFFFFF0u); });
    // 12 is the size of a BITMAPCOREHEADER.
    changed("core_header", [](auto& b) { Put<uint32_t>(b, 14, 12); });
    changed("16_bit", [](auto& b) { Put<uint16_t>(b, 28, 16); });
    // 1 is BI_RLE8; the next case's 3 is BI_BITFIELDS.
    changed("rle_compressed", [](auto& b) { Put<uint32_t>(b, 30, 1); });
    changed("bitfields", [](auto& b) { Put<uint32_t>(b, 30, 3); });
    changed("two_planes", [](auto& b) { Put<uint16_t>(b, 26, 2); });
    // A valid 8-bit palette bitmap: a real BMP, but not one this library encodes.
    std::string palette(14 + 40 + 256 * 4 + 12 * 10, '\0');
    palette[0] = 'B';
    palette[1] = 'M';
    Put<uint32_t>(palette, 2, static_cast<uint32_t>(palette.size()));
    // Pixels start after the 256-entry palette, at 1078; each row of 10 one-byte pixels is padded
    // to 12.
    Put<uint32_t>(palette, 10, 14 + 40 + 256 * 4);
    Put<uint32_t>(palette, 14, 40);
    Put<int32_t>(palette, 18, 10);
    Put<int32_t>(palette, 22, 10);
    Put<uint16_t>(palette, 26, 1);
    Put<uint16_t>(palette, 28, 8);
    Put<uint32_t>(palette, 46, 256);
    cases.push_back({"palette_8_bit", palette});
    return cases;
}

void PrintTo(const BadSource& source, std::ostream* out) { *out << source.name; }

class DIjpgBadSource : public DIjpgTest, public ::testing::WithParamInterface<BadSource> {};

TEST_P(DIjpgBadSource, IsRefusedWithoutWritingAnything) {
    EXPECT_EQ(Encode(GetParam().bytes), kDIJpgUnsupportedSource);
    EXPECT_FALSE(PathExists(destination));
}

INSTANTIATE_TEST_SUITE_P(Files, DIjpgBadSource, ::testing::ValuesIn(BadSources()),
                         [](const auto& info) { return std::string(info.param.name); });

// An earlier file at the destination must stay byte for byte when the source is refused.
TEST_F(DIjpgTest, BadSourceLeavesAnExistingDestinationAlone) {
    const std::string earlier(500, '\x33');
    WriteFileBytes(destination, earlier);
    EXPECT_EQ(Encode(std::string(100, 'x')), kDIJpgUnsupportedSource);
    EXPECT_EQ(ReadFileBytes(destination), earlier);
}

TEST_F(DIjpgTest, MissingSourceCannotBeRead) {
    // A source that cannot be opened gets its own code, distinct from one that opens but is
    // refused.
    EXPECT_EQ(encode((folder / L"absent.bmp").c_str(), destination.c_str(), 75, 0), kDIJpgCannotReadSource);
    EXPECT_FALSE(PathExists(destination));
}

TEST_F(DIjpgTest, MissingPathsAreRefused) {
    // The source exists, so only the null or empty path can cause the refusal.
    WriteFileBytes(source, MakeBmp(Layout{4, 4}, [](int, int) { return 0u; }));
    EXPECT_EQ(encode(nullptr, destination.c_str(), 75, 0), kDIJpgInvalidArgument);
    EXPECT_EQ(encode(source.c_str(), nullptr, 75, 0), kDIJpgInvalidArgument);
    EXPECT_EQ(encode(source.c_str(), L"", 75, 0), kDIJpgInvalidArgument);
    EXPECT_FALSE(PathExists(destination));
}

TEST_F(DIjpgTest, DestinationInMissingFolderCannotBeCreated) {
    destination = folder / L"missing\\out.jpg";
    EXPECT_EQ(Encode(MakeBmp(Layout{4, 4}, [](int, int) { return 0u; })), kDIJpgCannotCreateDestination);
    EXPECT_FALSE(PathExists(destination));
}

// libjpeg itself refuses images wider than 65500 pixels, after the destination was created: its
// error must come back as a code, and the empty file must go.
TEST_F(DIjpgTest, ImageTheEncoderRefusesLeavesNoFile) {
    // The 70000-pixel width is valid in a BMP, so this source clears the source checks and the
    // refusal comes from the encoder, with a code of its own.
    EXPECT_EQ(Encode(MakeBmp(Layout{70000, 1}, [](int, int) { return 0x123456u; })), kDIJpgEncodeFailed);
    EXPECT_FALSE(PathExists(destination));
    // The library is still usable afterwards.
    EXPECT_EQ(Encode(MakeBmp(Layout{4, 4}, [](int, int) { return 0u; })), kDIJpgOk);
}

TEST_F(DIjpgTest, QualityOutsideOneToHundredIsClamped) {
    // Noise makes the quality setting change the output, so 0 and -7 giving the same bytes as 1,
    // and 250 the same as 100, shows the clamping.
    const std::string bmp = MakeBmp(Layout{96, 64}, [](int x, int y) { return testing::NoisePixel(x, y); });
    const auto encoded = [&](int quality) {
        EXPECT_EQ(Encode(bmp, quality), kDIJpgOk) << "quality " << quality;
        return ReadFileBytes(destination);
    };
    const std::string lowest = encoded(1);
    const std::string highest = encoded(100);
    EXPECT_NE(lowest, highest);
    EXPECT_EQ(encoded(0), lowest);
    EXPECT_EQ(encoded(-7), lowest);
    EXPECT_EQ(encoded(250), highest);
}

TEST_F(DIjpgTest, AnyNonZeroProgressiveValueWritesAProgressiveFrame) {
    const std::string bmp = MakeBmp(Layout{40, 30}, [](int x, int y) { return Smooth(x, y, 40, 30); });
    for (int progressive : {0, 1, 2, -1}) {
        ASSERT_EQ(Encode(bmp, 75, progressive), kDIJpgOk);
        const std::vector<uint8_t> markers = testing::JpegHeaderMarkers(ReadFileBytes(destination));
        // 0xC0 marks a baseline frame and 0xC2 a progressive one; -1 and 2 must count as
        // progressive, just like 1.
        const bool sof0 = std::find(markers.begin(), markers.end(), 0xC0) != markers.end();
        const bool sof2 = std::find(markers.begin(), markers.end(), 0xC2) != markers.end();
        EXPECT_EQ(sof0, progressive == 0) << progressive;
        EXPECT_EQ(sof2, progressive != 0) << progressive;
    }
}

}  // namespace
}  // namespace pixgrab
