// The PNG writer and reader: exact round trips, the writer's stripes, files the system's own
// decoder reads the same, and damaged, cut, empty and oversized files refused with a short reason.

#include "imaging/png_codec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wincodec.h>
#include <wrl/client.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "imaging/image_loader.h"
#include "imaging/png_writer.h"
#include "support/files.h"
#include "support/image_files.h"
#include "support/pixels.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "support/wic_codec.h"
#include "unit/preview_reference.h"
#include "win32/errors.h"
#include "win32/handles.h"
#include "win32/text.h"

namespace pixgrab {
namespace {

using Bytes = std::vector<uint8_t>;

// The first pixel where two pictures differ in the bits of `mask`, as text; empty when none does.
std::string FirstDifference(const Picture& got, const Picture& expected, uint32_t mask) {
    // Walks the expected picture's size row by row, so got must be at least as large. Only the
    // first differing pixel is reported, with both values masked alike.
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if ((got.row(y)[x] & mask) != (expected.row(y)[x] & mask)) {
                char text[96];
                // 96 characters hold the text, two ints and two eight-digit hex values.
                std::snprintf(text, sizeof text, "pixel %d,%d is %08X instead of %08X", x, y, got.row(y)[x] & mask,
                              expected.row(y)[x] & mask);
                return text;
            }
    return {};
}

// One size and alpha setting for the parameterised round trip.
struct RoundTrip {
    int width;
    int height;
    bool alpha;
};

class PngRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Every pixel different and every byte used (alpha from 0 to 255 over colours that differ), at
// sizes whose rows end mid-word, and tall enough for several stripes.
TEST_P(PngRoundTrip, GivesBackExactlyThePixelsAndTheAlphaOnlyWhenThePictureHasIt) {
    const RoundTrip c = GetParam();
    Picture picture = testing::NoisePicture(c.width, c.height);
    picture.SetHasAlpha(c.alpha);
    const Bytes png = EncodePng(picture);
    // 33 bytes are the signature plus a whole IHDR chunk (8 + 4 + 4 + 13 + 4), so index 25 lies
    // inside the file.
    ASSERT_GT(png.size(), 33u);
    // After the 8-byte signature come the length (4), the type (4), the width (4) and the height
    // (4). That puts the bit depth at 24 and the colour type at 25.
    EXPECT_EQ(png[25], c.alpha ? 6 : 2) << "the colour type in IHDR: RGBA with alpha, RGB without";

    // With no box, DecodePng gives the picture at full size.
    const Picture back = DecodePng(png);
    ASSERT_EQ(back.width(), c.width);
    ASSERT_EQ(back.height(), c.height);
    EXPECT_EQ(back.hasAlpha(), c.alpha);
    // Without alpha the top byte is not stored, and comes back zero whatever the picture held.
    EXPECT_EQ(FirstDifference(back, picture, c.alpha ? 0xFFFFFFFFu : 0x00FFFFFFu), "");
    if (!c.alpha) {
        // Compares only the top byte with a freshly created picture of the same size, which this
        // check takes to hold zero there.
        EXPECT_EQ(FirstDifference(back, Picture::Create(c.width, c.height), 0xFF000000u), "");
    }
}

// 3 pixels of 3 bytes make a 9-byte row, 641 x 479 is large and odd-sized, and 2 x 1000 is narrow
// and tall enough for many stripes.
INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(RoundTrip{1, 1, false}, RoundTrip{1, 1, true}, RoundTrip{3, 5, false},
                                           RoundTrip{3, 5, true}, RoundTrip{641, 479, false},
                                           RoundTrip{641, 479, true}, RoundTrip{2, 1000, false}),
                         [](const ::testing::TestParamInfo<RoundTrip>& info) {
                             // Names read like "641x479Alpha" or "2x1000Opaque".
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    (info.param.alpha ? "Alpha" : "Opaque");
                         });

// Rows of noise, each repeated: only matches reaching back to earlier rows compress them, so a
// stripe that did not start with the rows before it as its dictionary would make the file larger.
Picture RepeatedNoiseRows(int width, int height) {
    Picture picture = Picture::Create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.row(y)[x] = testing::NoisePixel(x, y / 40) & 0x00FFFFFFu;
    return picture;
}

TEST(PngWriter, StripesOnAnyNumberOfThreadsJoinIntoOneStreamThatKeepsItsMatches) {
    const Picture picture = RepeatedNoiseRows(300, 517);
    for (PngFilter filter : {PngFilter::kNone, PngFilter::kSub, PngFilter::kUp, PngFilter::kPaeth}) {
        // Each filter's loop runs 1 thread first, so this baseline is set before any comparison
        // uses it.
        size_t oneThread = 0;
        for (int threads : {1, 2, 3, 8}) {
            SCOPED_TRACE(::testing::Message() << "filter " << int(filter) << ", " << threads << " threads");
            Bytes png;
            // The rows are written without alpha. The last argument carries 6, the filter and the
            // thread count.
            ASSERT_TRUE(EncodePngRows(picture.pixels(), 300, 300, 517, false, {6, filter, threads}, png));
            const Picture back = DecodePng(png);  // libpng checks every chunk's CRC and the stream's checksum
            EXPECT_EQ(FirstDifference(back, picture, 0x00FFFFFFu), "");
            // With 8 threads, the bound below lets the file grow by at most 700 bytes over the
            // one-thread size.
            if (threads == 1) oneThread = png.size();
            // A seam costs a flush and a new block header, tens of bytes; without the rows before it as
            // the dictionary, a stripe's first row (900 bytes of noise) would go in whole.
            EXPECT_LE(png.size(), oneThread + 100 * static_cast<size_t>(threads - 1)) << "one thread: " << oneThread;
        }
    }
}

TEST(PngWriter, FilesReadTheSameThroughTheSystemsDecoder) {
    // COM is needed for the system's decoder. It is uninitialised only when this call succeeded,
    // so an apartment set up elsewhere is left as it was.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    for (bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "with alpha" : "opaque");
        Picture picture = testing::NoisePicture(37, 150);
        picture.SetHasAlpha(alpha);
        const Bytes png = EncodePng(picture);
        const testing::Pixels decoded = testing::DecodeWithWic(std::string(png.begin(), png.end()));
        ASSERT_EQ(decoded.width, 37);
        ASSERT_EQ(decoded.height, 150);
        int wrong = 0;
        for (int y = 0; y < decoded.height; ++y)
            for (int x = 0; x < decoded.width; ++x) {
                // The system's decoder reports an opaque picture with alpha 0xFF, so the expected
                // value gets that top byte.
                const uint32_t expected = alpha ? picture.row(y)[x] : (picture.row(y)[x] | 0xFF000000u);
                // Only the first wrong pixel is printed, so a broken file does not flood the log.
                // The count still takes in every wrong pixel.
                if (decoded.at(x, y) != expected && wrong++ == 0)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << decoded.at(x, y)
                                  << " instead of " << expected;
            }
        EXPECT_EQ(wrong, 0);
    }
    if (SUCCEEDED(com)) ::CoUninitialize();
}

// ---- Previews ----------------------------------------------------------------------------------

// The largest difference in any channel (and in alpha, when asked) from a reference.
int LargestDifference(const Picture& got, const testing::Pixels& expected, bool alpha) {
    int largest = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            for (int shift = 0; shift < (alpha ? 32 : 24); shift += 8) {
                // Shifts 0, 8 and 16 are blue, green and red, and 24 adds alpha when asked.
                const int a = (got.row(y)[x] >> shift) & 0xFF, b = (expected.at(x, y) >> shift) & 0xFF;
                largest = std::max(largest, std::abs(a - b));
            }
    return largest;
}

TEST(PngPreview, ShrinksByTheLargestWholeFactorThatCoversTheBoxAtEachDpi) {
    const Picture picture = testing::ScreenPicture(1920, 1080);
    const Bytes png = EncodePng(picture);
    const auto source = [&](int x, int y) { return picture.row(y)[x]; };
    struct Case {
        int dpi, factor, width, height;
    };
    // At 96 DPI the box is 305 x 238. Factor 5 would give 1080 / 5 = 216 rows, under 238, so 4
    // (480 x 270) is the largest. At 144 DPI the box is 357 high, so 3 gives 360; at 192 DPI it is
    // 476 high, so 2 gives 540.
    for (const Case c : {Case{96, 4, 480, 270}, Case{144, 3, 640, 360}, Case{192, 2, 960, 540}}) {
        SCOPED_TRACE(::testing::Message() << c.dpi << " DPI");
        const SIZE box = testing::PreviewBox(c.dpi);
        const Picture shown = DecodePng(png, box);
        ASSERT_EQ(shown.width(), c.width);
        ASSERT_EQ(shown.height(), c.height);
        EXPECT_GE(shown.width(), box.cx);
        EXPECT_GE(shown.height(), box.cy);
        // A difference of 1 leaves room for rounding between the decoder's average and the
        // reference's.
        EXPECT_LE(LargestDifference(shown, testing::BoxAverage(1920, 1080, c.factor, false, source), false), 1);
    }
}

TEST(PngPreview, WeighsColoursByTheirAlphaSoHiddenColoursDoNotBleed) {
    Picture picture = testing::NoisePicture(641, 479);
    picture.SetHasAlpha(true);
    // From 641 x 479 into 64 x 48: factor 10 gives 65 x 48, which still covers the box, while 11
    // would give 59 x 44.
    const Picture shown = DecodePng(EncodePng(picture), {64, 48});
    ASSERT_EQ(shown.width(), 65);  // a tenth, rounded up: 64 x 48 is still covered
    ASSERT_EQ(shown.height(), 48);
    EXPECT_TRUE(shown.hasAlpha());
    const auto source = [&](int x, int y) { return picture.row(y)[x]; };
    EXPECT_LE(LargestDifference(shown, testing::BoxAverage(641, 479, 10, true, source), true), 1);

    // One white opaque pixel among three transparent black ones: white, a quarter opaque.
    Picture corner = Picture::Create(2, 2);
    corner.SetHasAlpha(true);
    corner.row(0)[0] = 0xFFFFFFFFu;
    // Only the opaque pixel carries colour, so the colour is white. The alpha is 255 / 4 = 63.75,
    // rounded to 64, which is 0x40.
    EXPECT_EQ(DecodePng(EncodePng(corner), {1, 1}).row(0)[0], 0x40FFFFFFu);
}

// An interlaced file from the system's encoder (the program writes none).
Bytes InterlacedPngFromWic(const Picture& picture) {
    using Microsoft::WRL::ComPtr;
    ComPtr<IWICImagingFactory> factory;
    // Each step is checked with EXPECT, so a failed step is recorded as a test failure inside this
    // helper, which returns bytes.
    EXPECT_HRESULT_SUCCEEDED(
        ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)));
    ComPtr<IStream> stream;
    EXPECT_HRESULT_SUCCEEDED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream));
    ComPtr<IWICBitmapEncoder> encoder;
    EXPECT_HRESULT_SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder));
    EXPECT_HRESULT_SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache));
    ComPtr<IWICBitmapFrameEncode> frame;
    ComPtr<IPropertyBag2> options;
    EXPECT_HRESULT_SUCCEEDED(encoder->CreateNewFrame(&frame, &options));
    PROPBAG2 option{};
    // The PNG encoder's "InterlaceOption" property makes it write Adam7. It must be written to the
    // bag before the frame's Initialize reads it.
    option.pstrName = const_cast<LPOLESTR>(L"InterlaceOption");
    VARIANT on{};
    on.vt = VT_BOOL;
    on.boolVal = VARIANT_TRUE;
    EXPECT_HRESULT_SUCCEEDED(options->Write(1, &option, &on));
    EXPECT_HRESULT_SUCCEEDED(frame->Initialize(options.Get()));
    const UINT width = static_cast<UINT>(picture.width()), height = static_cast<UINT>(picture.height());
    EXPECT_HRESULT_SUCCEEDED(frame->SetSize(width, height));
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    // SetPixelFormat may change the format to one the encoder supports. The next check makes sure
    // the pixels are taken as 32-bit BGRA, the Picture's byte order.
    EXPECT_HRESULT_SUCCEEDED(frame->SetPixelFormat(&format));
    EXPECT_TRUE(IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA));
    // The stride is width * 4 bytes, and the buffer is stride * height bytes.
    EXPECT_HRESULT_SUCCEEDED(frame->WritePixels(height, width * 4, width * 4 * height,
                                                reinterpret_cast<BYTE*>(const_cast<uint32_t*>(picture.pixels()))));
    EXPECT_HRESULT_SUCCEEDED(frame->Commit());
    EXPECT_HRESULT_SUCCEEDED(encoder->Commit());
    HGLOBAL memory = nullptr;
    // The stream owns its HGLOBAL, which can be larger than what was written. Stat gives the
    // written size, and only that many bytes are copied.
    EXPECT_HRESULT_SUCCEEDED(::GetHGlobalFromStream(stream.Get(), &memory));
    STATSTG stat{};
    EXPECT_HRESULT_SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME));
    GlobalLockScope<uint8_t> data(memory);
    return Bytes(data.get(), data.get() + stat.cbSize.QuadPart);
}

TEST(PngPreview, ReadsAnInterlacedFileWholeOrShrunk) {
    // COM is balanced as in the decoder test above: uninitialised only after a successful call.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Picture picture = testing::NoisePicture(101, 77);
    picture.SetHasAlpha(true);
    const Bytes png = InterlacedPngFromWic(picture);
    ASSERT_GT(png.size(), 29u);
    // IHDR bytes 24 to 27 are depth, colour type, compression and filter; 28 is the interlace
    // method, where 1 is Adam7.
    ASSERT_EQ(png[28], 1) << "IHDR says Adam7";
    const Picture whole = DecodePng(png);
    EXPECT_TRUE(whole.hasAlpha());
    EXPECT_EQ(FirstDifference(whole, picture, 0xFFFFFFFFu), "");
    // From 101 x 77 into 20 x 15: factor 5 gives 21 x 16 (rounded up), while 6 would give 17 x 13,
    // too small.
    const Picture shown = DecodePng(png, {20, 15});
    ASSERT_EQ(shown.width(), 21);
    ASSERT_EQ(shown.height(), 16);
    const auto source = [&](int x, int y) { return picture.row(y)[x]; };
    EXPECT_LE(LargestDifference(shown, testing::BoxAverage(101, 77, 5, true, source), true), 1);
    if (SUCCEEDED(com)) ::CoUninitialize();
}

// ---- Bad files ---------------------------------------------------------------------------------

void PutBigEndian(Bytes& out, uint32_t value) {
    // PNG stores lengths and CRCs with the most significant byte first.
    out.insert(out.end(), {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)});
}

void AppendChunk(Bytes& png, const char* type, const Bytes& data) {
    PutBigEndian(png, static_cast<uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so it starts after the four length
    // bytes just written.
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBigEndian(png, static_cast<uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

// A well-formed RGB file around the given image data (zlib bytes), its header claiming the size.
Bytes PngAround(uint32_t width, uint32_t height, const Bytes& imageData) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBigEndian(header, width);
    PutBigEndian(header, height);
    // Bit depth 8, colour type 2 (RGB), then compression, filter and interlace methods all 0.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", imageData);
    AppendChunk(png, "IEND", {});
    return png;
}

Bytes Compressed(const Bytes& raw) {
    // compressBound is the most compress2 can need; size then shrinks to what was written, here at
    // level 6.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6);
    out.resize(size);
    return out;
}

// A file of any colour type and depth: the rows' raw bytes each behind filter byte 0, and the
// chunks (PLTE, tRNS) that go between the header and the image data.
Bytes PngOf(int width, int height, uint8_t depth, uint8_t colourType, const std::vector<std::pair<const char*, Bytes>>& chunks,
            const std::function<Bytes(int)>& row) {
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        // Filter type 0 (None) before each row, so the row's bytes are stored as given.
        raw.push_back(0);
        const Bytes bytes = row(y);
        raw.insert(raw.end(), bytes.begin(), bytes.end());
    }
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBigEndian(header, static_cast<uint32_t>(width));
    PutBigEndian(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {depth, colourType, 0, 0, 0});
    AppendChunk(png, "IHDR", header);
    for (const auto& [type, data] : chunks) AppendChunk(png, type, data);
    AppendChunk(png, "IDAT", Compressed(raw));
    AppendChunk(png, "IEND", {});
    return png;
}

// Equal red, green and blue with a zero top byte: Grey(100) is 0x646464.
uint32_t Grey(uint32_t g) { return g << 16 | g << 8 | g; }

TEST(PngDecoder, ReadsGreyPaletteLowAndHighDepthsAndTransparentColours) {
    constexpr int kWidth = 5, kHeight = 3;
    // Turns a per-pixel function into a row function, keeping the first bytesPerPixel bytes of
    // each pixel's Bytes.
    const auto each = [](int bytesPerPixel, const std::function<Bytes(int, int)>& pixel) {
        return [=](int y) {
            Bytes row;
            for (int x = 0; x < kWidth; ++x) {
                const Bytes p = pixel(x, y);
                row.insert(row.end(), p.begin(), p.begin() + bytesPerPixel);
            }
            return row;
        };
    };
    // Four RGB entries in the order of colours: red, green, blue and white.
    const Bytes palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    const Bytes paletteAlpha = {0, 128};  // entry 0 transparent, entry 1 half; the rest opaque
    struct Case {
        const char* name;
        uint8_t depth, colourType;
        std::vector<std::pair<const char*, Bytes>> chunks;
        std::function<Bytes(int)> row;
        std::function<uint32_t(int, int)> expected;
        bool alpha;
    };
    // In the transparent grey case, tRNS holds the 16-bit grey 100. So column 2, which is grey
    // 100, comes back with alpha 0, the other columns are opaque, and the picture has alpha.
    const Case cases[] = {
        {"grey, 8 bits", 8, 0, {}, each(1, [](int x, int y) { return Bytes{uint8_t(x * 50 + y)}; }),
         [](int x, int y) { return Grey(x * 50 + y); }, false},
        {"grey, 1 bit", 1, 0, {},
         [](int y) {
             uint8_t bits = 0;
             // One-bit pixels fill a byte from its top bit down. In row 0, pixels 1 and 3 set bits
             // 6 and 4, giving 0x50; the low 3 bits stay 0.
             for (int x = 0; x < kWidth; ++x) bits |= uint8_t(((x + y) & 1) << (7 - x));
             return Bytes{bits};
         },
         [](int x, int y) { return (x + y) & 1 ? 0xFFFFFFu : 0u; }, false},
        {"grey with alpha", 8, 4, {}, each(2, [](int x, int y) { return Bytes{uint8_t(x * 50), uint8_t(y * 100)}; }),
         [](int x, int y) { return uint32_t(y * 100) << 24 | Grey(x * 50); }, true},
        {"grey with a transparent grey", 8, 0, {{"tRNS", {0, 100}}},
         each(1, [](int x, int) { return Bytes{uint8_t(x == 2 ? 100 : 10 * x)}; }),
         [](int x, int) { return x == 2 ? Grey(100) : 0xFF000000u | Grey(10 * x); }, true},
        {"palette", 8, 3, {{"PLTE", palette}}, each(1, [](int x, int y) { return Bytes{uint8_t((x + y) % 4)}; }),
         [&](int x, int y) { return colours[(x + y) % 4]; }, false},
        {"palette with transparent entries", 8, 3, {{"PLTE", palette}, {"tRNS", paletteAlpha}},
         each(1, [](int x, int y) { return Bytes{uint8_t((x + y) % 4)}; }),
         [&](int x, int y) {
             const int i = (x + y) % 4;
             return uint32_t(i == 0 ? 0 : i == 1 ? 128 : 255) << 24 | colours[i];
         },
         true},
        {"RGB, 16 bits", 16, 2, {},
         each(6, [](int x, int y) {
             // The decoder is expected to give back the 8-bit value. For x = 2, red 120 is stored
             // as bytes 120, 120, which is 30840 in 16 bits.
             const uint8_t r = uint8_t(x * 60), g = uint8_t(y * 90), b = uint8_t(x + y);
             return Bytes{r, r, g, g, b, b};  // 257 times each 8-bit value
         }),
         [](int x, int y) { return uint32_t(x * 60) << 16 | uint32_t(y * 90) << 8 | uint32_t(x + y); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every file goes through PngOf, so only depth, colour type, extra chunks and row bytes
        // differ between cases.
        const Picture picture = DecodePng(PngOf(kWidth, kHeight, c.depth, c.colourType, c.chunks, c.row));
        ASSERT_EQ(picture.width(), kWidth);
        ASSERT_EQ(picture.height(), kHeight);
        EXPECT_EQ(picture.hasAlpha(), c.alpha);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                EXPECT_EQ(picture.row(y)[x], c.expected(x, y)) << "pixel " << x << "," << y;
    }
}

TEST(PngDecoder, RefusesBadDataWithAShortReasonAtFullSizeAndForAPreview) {
    const Bytes good = EncodePng(testing::ScreenPicture(64, 48));
    // cut keeps the first size bytes. flipped toggles bit 4 of one byte, so that chunk's stored
    // CRC no longer matches its contents.
    const auto cut = [&](size_t size) { return Bytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(size)); };
    const auto flipped = [&](size_t at) {
        Bytes bytes = good;
        bytes[at] ^= 0x10;
        return bytes;
    };
    Bytes garbage(3000);
    uint32_t seed = 99;
    // A linear congruential step, keeping its top byte, from a fixed seed, so the garbage is the
    // same on every run.
    for (uint8_t& byte : garbage) byte = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    // A 64-pixel RGB row is 1 filter byte plus 192 bytes. These zeros end 28 rows short of the 48
    // the header claims.
    const Bytes fewerRows = Compressed(Bytes(20 * (1 + 64 * 3), 0));  // 20 of 48 rows

    struct Case {
        const char* name;
        Bytes bytes;
        const wchar_t* reason;
    };
    // The oversized headers carry data for only 20 rows, so their reason comes from the size they
    // claim; the 60000 case also expects the size in the text.
    const Case cases[] = {
        {"the signature alone", cut(8), L"not an image or is damaged"},
        {"cut in the header", cut(20), L"not an image or is damaged"},
        {"cut after the header", cut(33), L"not an image or is damaged"},
        {"cut in the image data", cut(good.size() / 2), L"not an image or is damaged"},
        {"cut before the end chunk", cut(good.size() - 12), L"not an image or is damaged"},
        {"one byte short", cut(good.size() - 1), L"not an image or is damaged"},
        {"a bit flipped in the header", flipped(20), L"not an image or is damaged"},
        {"a bit flipped in the image data", flipped(good.size() / 2), L"not an image or is damaged"},
        {"garbage image data, checksums right", PngAround(64, 48, garbage), L"not an image or is damaged"},
        {"image data for fewer rows", PngAround(64, 48, fewerRows), L"not an image or is damaged"},
        {"a header claiming no width", PngAround(0, 48, fewerRows), L"not an image or is damaged"},
        {"a header claiming 60000 x 60000", PngAround(60000, 60000, fewerRows),
         L"too large to show (60000 x 60000 pixels)"},
        {"a header claiming 1 x 2147483647", PngAround(1, 0x7FFFFFFF, fewerRows), L"too large to show"},
        {"a header claiming 16385 x 16385", PngAround(16385, 16385, fewerRows), L"too large to show"},
    };
    for (const Case& c : cases) {
        // Box {0, 0} asks for the full size and {10, 8} for a preview, so both decode paths meet
        // every damaged file.
        for (const SIZE box : {SIZE{0, 0}, SIZE{10, 8}}) {
            SCOPED_TRACE(::testing::Message() << c.name << (box.cx ? ", for a preview" : ", full size"));
            try {
                // Any picture returned is a failure. A refusal must be an Error whose message
                // holds the expected reason.
                const Picture picture = LoadPictureBytes(c.bytes.data(), c.bytes.size(), box);
                ADD_FAILURE() << "decoded a " << picture.width() << " x " << picture.height() << " picture";
            } catch (const Error& e) {
                EXPECT_THAT(e.message(), ::testing::HasSubstr(c.reason));
            }
        }
    }
    // The good file itself, so the cases above fail for their damage alone.
    EXPECT_EQ(DecodePng(good).width(), 64);
    // Zero data for all 48 rows (48 x 193 bytes) decodes, so PngAround's own framing is accepted.
    EXPECT_EQ(DecodePng(PngAround(64, 48, Compressed(Bytes(48 * (1 + 64 * 3), 0)))).height(), 48);
    // An empty buffer is refused with an Error as well.
    EXPECT_THROW(LoadPictureBytes(good.data(), 0), Error);
}

}  // namespace
}  // namespace pixgrab
