// The JPEG decoder: the scale a preview box gets at each DPI, scaled pictures against a full decode
// shrunk, colour spaces, and the check of a JPEG capture just written.

#include "imaging/jpeg_decoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/image_loader.h"
#include "unit/preview_reference.h"
#include "support/files.h"
#include "support/image_files.h"
#include "support/pixels.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "win32/errors.h"

namespace pixgrab {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies the encoder's bytes into the std::string that testing::WriteFileBytes takes.
std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

using testing::JpegKind;
using testing::MakeJpeg;

// At 96 DPI the box is 305 x 238: 3840 x 2160 at 1/8 gives 480 x 270, which covers it, while 1920
// x 1080 at 1/8 gives only 240 x 135, so it needs 1/4.
TEST(JpegPreview, TakesTheSmallestScaleThatCoversTheBoxAndMatchesAFullDecodeShrunk) {
    struct Case {
        int dpi;
        int width, height;  // of the picture decoded for the box
        int factor;         // the scale's denominator
    };
    struct Image {
        int width, height;
        std::vector<Case> cases;
    };
    const Image images[] = {
        {3840, 2160, {{96, 480, 270, 8}, {144, 960, 540, 4}, {192, 960, 540, 4}}},
        {1920, 1080, {{96, 480, 270, 4}, {144, 960, 540, 2}, {192, 960, 540, 2}}},
        {800, 600, {{96, 400, 300, 2}, {192, 800, 600, 1}}},
    };
    // The box sizes are pinned first, so a change to PreviewBox fails here by name rather than as
    // an unexpected scale further down.
    EXPECT_EQ(testing::PreviewBox(96).cx, 305);
    EXPECT_EQ(testing::PreviewBox(96).cy, 238);
    EXPECT_EQ(testing::PreviewBox(144).cx, 458);
    EXPECT_EQ(testing::PreviewBox(192).cy, 476);
    testing::TempFolder folder;
    for (const Image& image : images) {
        const std::wstring path = folder / (std::to_wstring(image.width) + L".jpg");
        testing::WriteFileBytes(path, AsString(MakeJpeg(testing::ScreenPicture(image.width, image.height), 90)));
        const testing::Pixels full = testing::ReadJpegFile(path).image;
        for (const Case& c : image.cases) {
            SCOPED_TRACE(::testing::Message() << image.width << " x " << image.height << " at " << c.dpi << " DPI");
            const SIZE box = testing::PreviewBox(c.dpi);
            // Passing a box asks LoadPictureFile for a reduced decode instead of the whole frame.
            const Picture shown = LoadPictureFile(path, box);
            ASSERT_EQ(shown.width(), c.width);
            ASSERT_EQ(shown.height(), c.height);
            // Whatever scale is chosen, the result never falls short of the box in either
            // direction.
            EXPECT_GE(shown.width(), box.cx);
            EXPECT_GE(shown.height(), box.cy);
            EXPECT_FALSE(shown.hasAlpha());
            // Averaging blocks of factor by factor pixels of the full decode gives a picture of
            // the preview's size: 3840 x 2160 in blocks of 8 gives 480 x 270.
            const testing::Pixels expected = testing::BoxAverage(full, c.factor);
            const testing::Difference d =
                testing::Compare(testing::ImageOf(shown), [&](int x, int y) { return expected.at(x, y); });
            // The reduced transform is not a box filter: thin strokes differ here and there (measured:
            // mean 0.4 to 0.5, largest 45), while a shift or a swapped channel moves the mean by far more.
            EXPECT_LE(d.mean, 1.0);
            EXPECT_LE(d.largest, 64);
        }
    }
}

TEST(JpegPreview, ShrinksFurtherByAWholeFactorWhenAnEighthIsStillTwiceTheBox) {
    testing::TempFolder folder;
    const std::wstring path = folder / L"large.jpg";
    testing::WriteFileBytes(path, AsString(MakeJpeg(testing::ScreenPicture(1700, 1300), 90)));
    // 1/8 gives 213 x 163, at least twice 100 x 80 both ways, which is what lets the loader halve
    // it once more.
    const Picture shown = LoadPictureFile(path, {100, 80});
    // 1/8 gives 213 x 163; halved again, 107 x 82 still covers 100 x 80.
    ASSERT_EQ(shown.width(), 107);
    ASSERT_EQ(shown.height(), 82);
    // Blocks of 16: the decoder's 1/8 followed by the extra halving.
    const testing::Pixels expected = testing::BoxAverage(testing::ReadJpegFile(path).image, 16);
    const testing::Difference d = testing::Compare(testing::ImageOf(shown), [&](int x, int y) { return expected.at(x, y); });
    EXPECT_LE(d.mean, 1.0);
    EXPECT_LE(d.largest, 64);
}

// Three kinds of file take different routes into a Picture: progressive scans, a single grey
// channel, and four inks.
TEST(JpegDecoder, ReadsProgressiveGreyAndFourInkFiles) {
    const Picture picture = testing::ScreenPicture(96, 64);
    const testing::Pixels source = testing::ImageOf(picture);
    {
        const Picture back = DecodeJpeg(MakeJpeg(picture, 95, JpegKind::kProgressive));
        ASSERT_EQ(back.width(), 96);
        EXPECT_LE(testing::Compare(testing::ImageOf(back), [&](int x, int y) { return source.at(x, y); }).mean, 3.0);
    }
    {
        const Picture back = DecodeJpeg(MakeJpeg(picture, 95, JpegKind::kGrey));
        ASSERT_EQ(back.height(), 64);
        const auto grey = [&](int x, int y) {
            const uint32_t p = source.at(x, y);
            // Rounded luma with weights 299, 587 and 114 per thousand; pure red gives (255 * 299 +
            // 500) / 1000 = 76, which then goes into all three channels.
            const uint32_t luma = (((p >> 16) & 0xFF) * 299 + ((p >> 8) & 0xFF) * 587 + (p & 0xFF) * 114 + 500) / 1000;
            return luma << 16 | luma << 8 | luma;
        };
        EXPECT_LE(testing::Compare(testing::ImageOf(back), grey).mean, 3.0);
    }
    {
        // Inks as Adobe stores them: cyan 255 is no cyan. No cyan, full magenta and yellow, no black:
        // red. The byte order in memory is C, M, Y, K.
        Picture inks = Picture::Create(16, 16);
        // Little-endian, 0xFF0000FFu lies in memory as FF 00 00 FF: C and K are FF, so no cyan and
        // no black, while M and Y are 00, full magenta and yellow.
        for (int i = 0; i < 256; ++i) inks.pixels()[i] = 0xFF0000FFu;
        const Picture back = DecodeJpeg(MakeJpeg(inks, 95, JpegKind::kCmyk));
        const uint32_t pixel = back.row(8)[8];
        EXPECT_GE((pixel >> 16) & 0xFF, 240u) << std::hex << pixel;
        EXPECT_LE((pixel >> 8) & 0xFF, 15u) << std::hex << pixel;
        EXPECT_LE(pixel & 0xFF, 15u) << std::hex << pixel;
        EXPECT_EQ(pixel >> 24, 0u);
    }
}

// The SOF0 frame header's height and width, overwritten.
Bytes ClaimingSize(Bytes jpeg, uint16_t width, uint16_t height) {
    // The scan starts past the two-byte start marker and takes the first FF C0 pair; i + 9 < size
    // keeps i + 8 in bounds. After the marker come a two-byte length and a precision byte, then
    // the big-endian height and width.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = uint8_t(height >> 8), jpeg[i + 6] = uint8_t(height);
            jpeg[i + 7] = uint8_t(width >> 8), jpeg[i + 8] = uint8_t(width);
            return jpeg;
        }
    }
    // Without a baseline frame header the bytes come back unchanged, so the test goes on with this
    // failure recorded.
    ADD_FAILURE() << "no SOF0 marker";
    return jpeg;
}

// The data still hold only 64 x 48, so an error quoting 60000 x 60000 shows the claimed size was
// refused from the header, with an empty box and with the 96 DPI preview box alike.
TEST(JpegDecoder, RefusesAHeaderClaimingMoreThanAPictureHoldsBeforeDecoding) {
    const Bytes huge = ClaimingSize(MakeJpeg(testing::ScreenPicture(64, 48), 90), 60000, 60000);
    for (const SIZE box : {SIZE{0, 0}, SIZE{305, 238}}) {
        try {
            DecodeJpeg(huge, box);
            ADD_FAILURE() << "decoded";
        } catch (const Error& e) {
            EXPECT_THAT(e.message(), ::testing::HasSubstr(L"too large to show (60000 x 60000 pixels)"));
        }
    }
}

TEST(JpegDecoder, ShowsWhatACutFileHoldsWhereTheCheckOfACaptureRefusesIt) {
    const Bytes whole = MakeJpeg(testing::ScreenPicture(640, 480), 90);
    const Bytes cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(whole.size() * 6 / 10));
    // For display, 60 per cent of the file still gives the full 640 x 480 frame, while VerifyJpeg,
    // the check of a capture just written, refuses the same bytes.
    const Picture shown = DecodeJpeg(cut);
    EXPECT_EQ(shown.width(), 640);
    EXPECT_EQ(shown.height(), 480);
    EXPECT_THROW(VerifyJpeg(cut, 640, 480), Error);
}

TEST(JpegVerify, AcceptsAWholeFileOfTheCapturesSizeAndNothingElse) {
    const Bytes good = MakeJpeg(testing::ScreenPicture(640, 480), 75);
    testing::TempFolder folder;
    const std::wstring path = folder / L"capture.jpg";
    testing::WriteFileBytes(path, AsString(good));
    EXPECT_NO_THROW(VerifyJpeg(good, 640, 480));
    EXPECT_NO_THROW(VerifyJpegFile(path, 640, 480));

    Bytes scribbled = good;
    // A run of 64 bytes set to 0xFF in the middle of the compressed data.
    for (size_t i = good.size() / 2; i < good.size() / 2 + 64; ++i) scribbled[i] = 0xFF;
    struct Case {
        const char* name;
        Bytes bytes;
        int width, height;
        const wchar_t* reason;
    };
    // The mismatch message quotes the file's size before the expected one; dropping the first two
    // bytes removes the start marker, and dropping the last two removes the end marker.
    const Case cases[] = {
        {"another width", good, 641, 480, L"640 x 480 pixels instead of 641 x 480"},
        {"another height", good, 640, 479, L"instead of 640 x 479"},
        {"cut in half", Bytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(good.size() / 2)), 640, 480,
         L"not an image or is damaged"},
        {"without its end marker", Bytes(good.begin(), good.end() - 2), 640, 480, L"not an image or is damaged"},
        {"scribbled over in the middle", scribbled, 640, 480, L"not an image or is damaged"},
        {"not a JPEG", Bytes(good.begin() + 2, good.end()), 640, 480, L"not an image or is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            VerifyJpeg(c.bytes, c.width, c.height);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_THAT(e.message(), ::testing::HasSubstr(c.reason));
        }
    }
    try {
        // A path that was never written is reported as not found, not as damage.
        VerifyJpegFile(folder / L"gone.jpg", 640, 480);
        ADD_FAILURE() << "accepted a missing file";
    } catch (const Error& e) {
        EXPECT_THAT(e.message(), ::testing::HasSubstr(L"not found"));
    }
}

}  // namespace
}  // namespace pixgrab
