// The checks that guard every allocation for a picture (imaging/image_size.h) and the sizes
// derived from them: the shrink factor of a preview and its picture's sides (imaging/box_shrink.h),
// libjpeg's scale (imaging/jpeg_rows.h), and a PNG header's claim. Sides of any value, however
// large or negative, must give a verdict that keeps every later product in range; and the box
// filter, fed a small picture of the fuzzer's pixels, must average every block exactly.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "imaging/box_shrink.h"
#include "imaging/image_size.h"
#include "imaging/jpeg_rows.h"
#include "targets/check.h"

namespace {

// Copies at most sizeof(T) bytes; a short input sets only the first bytes of the value and leaves
// the rest zero, and once the input is used up every later Take returns zero.
template <typename T>
T Take(const uint8_t*& data, size_t& size) {
    T value{};
    const size_t n = size < sizeof value ? size : sizeof value;
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

void CheckVerdict(int64_t width, int64_t height) {
    using namespace pixgrab;
    const ImageSizeVerdict verdict = JudgeImageSize(width, height);
    const uint64_t bytes = ClaimedPixelBytes(width, height);
    // Any side of zero or less is empty and claims no bytes, whatever the other side is.
    if (width <= 0 || height <= 0) {
        FUZZ_CHECK(verdict == ImageSizeVerdict::kEmpty);
        FUZZ_CHECK(bytes == 0);
        return;
    }
    // Positive sides claim at least one 4-byte pixel.
    FUZZ_CHECK(bytes >= 4);
    if (verdict != ImageSizeVerdict::kFits) {
        FUZZ_CHECK(verdict == ImageSizeVerdict::kTooLarge);
        // A refusal must break a limit; the product is reached only when both sides are at most
        // kMaxImageSide.
        FUZZ_CHECK(width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels);
        return;
    }
    FUZZ_CHECK(width <= kMaxImageSide && height <= kMaxImageSide);
    FUZZ_CHECK(width * height <= kMaxImagePixels);
    // A fitting size claims exactly four bytes per pixel.
    FUZZ_CHECK(bytes == static_cast<uint64_t>(width * height * 4));
    FUZZ_CHECK(bytes <= static_cast<uint64_t>(kMaxImagePixels) * 4);
}

void CheckShrink(int width, int height, int boxWidth, int boxHeight) {
    using namespace pixgrab;
    // The factor must be at least 1, leave both sides between 1 and their full length, and when it
    // shrinks at all must still cover the box; libjpeg's scale is a power of two no larger than
    // it.
    const int factor = ShrinkFactorToCover(width, height, boxWidth, boxHeight);
    FUZZ_CHECK(factor >= 1);
    const int shrunkWidth = ShrunkSide(width, factor), shrunkHeight = ShrunkSide(height, factor);
    FUZZ_CHECK(shrunkWidth >= 1 && shrunkWidth <= width && shrunkHeight >= 1 && shrunkHeight <= height);
    if (factor > 1) FUZZ_CHECK(shrunkWidth >= boxWidth && shrunkHeight >= boxHeight);
    const int scale = JpegScaleToCover(width, height, boxWidth, boxHeight);
    FUZZ_CHECK((scale == 1 || scale == 2 || scale == 4 || scale == 8) && scale <= factor);
}

// A picture of at most 24 x 24 of the fuzzer's pixels through the box filter, against the average
// of each block worked out here.
void CheckBoxFilter(const uint8_t* data, size_t size) {
    using namespace pixgrab;
    if (size < 3) return;
    // Width and height fall in 1 to 24 and the factor in 1 to 8; a first byte of 30 gives a width
    // of 7.
    const int width = 1 + data[0] % 24, height = 1 + data[1] % 24, factor = 1 + data[2] % 8;
    data += 3;
    size -= 3;
    std::vector<uint32_t> source(static_cast<size_t>(width) * height);
    // Pixels past the input's end are zero, and the top byte is cleared so every pixel is opaque,
    // matching the false passed as the shrinker's alpha flag.
    for (uint32_t& pixel : source) pixel = Take<uint32_t>(data, size) & 0x00FFFFFFu;  // opaque
    const int outWidth = ShrunkSide(width, factor), outHeight = ShrunkSide(height, factor);
    // Every output pixel starts as a fill the shrinker must overwrite.
    std::vector<uint32_t> out(static_cast<size_t>(outWidth) * outHeight, 0xDEADBEEFu);
    BoxShrinker shrinker(width, height, factor, false,
                         PixelView{out.data(), static_cast<size_t>(outWidth), outWidth, outHeight});
    for (int y = 0; y < height; ++y) {
        // Each row is written into the shrinker's buffer and announced done, top to bottom.
        std::memcpy(shrinker.Row(y), source.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width) * 4);
        shrinker.RowDone(y);
    }
    for (int oy = 0; oy < outHeight; ++oy) {
        for (int ox = 0; ox < outWidth; ++ox) {
            uint64_t sums[3] = {0, 0, 0}, count = 0;
            // Edge blocks average only the pixels that exist: with a width of 7 and a factor of 3,
            // the block starting at x 6 holds that column alone.
            for (int y = oy * factor; y < (oy + 1) * factor && y < height; ++y) {
                for (int x = ox * factor; x < (ox + 1) * factor && x < width; ++x) {
                    const uint32_t pixel = source[static_cast<size_t>(y) * width + x];
                    sums[0] += pixel >> 16 & 0xFF, sums[1] += pixel >> 8 & 0xFF, sums[2] += pixel & 0xFF;
                    ++count;
                }
            }
            const uint32_t got = out[static_cast<size_t>(oy) * outWidth + ox];
            for (int c = 0; c < 3; ++c) {
                // c of 0, 1 and 2 picks red, green and blue, the same order as the sums.
                const int64_t channel = got >> (16 - 8 * c) & 0xFF;
                // The average rounds half up, so sums of 5 over 2 pixels give 3; the shrinker may
                // differ by one.
                const int64_t exact = static_cast<int64_t>((sums[c] + count / 2) / count);
                FUZZ_CHECK(channel - exact <= 1 && exact - channel <= 1);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* const whole = data;
    const size_t wholeSize = size;
    const int64_t width = Take<int64_t>(data, size), height = Take<int64_t>(data, size);
    CheckVerdict(width, height);
    // The same values cut to 32 bits, as an int field would hold them: a width of 0x100000005
    // becomes 5.
    CheckVerdict(static_cast<int32_t>(width), static_cast<int32_t>(height));
    const int32_t w = Take<int32_t>(data, size), h = Take<int32_t>(data, size);
    // Box sides come from 16 bits and may be zero or negative; the shrink checks run only on sizes
    // that fit.
    const int32_t boxWidth = Take<int16_t>(data, size), boxHeight = Take<int16_t>(data, size);
    if (pixgrab::JudgeImageSize(w, h) == pixgrab::ImageSizeVerdict::kFits) CheckShrink(w, h, boxWidth, boxHeight);
    // The PNG claim is read from the whole input, so its fields must lie in the unsigned 32-bit
    // range and then obey the same verdict rules.
    if (const auto claimed = pixgrab::ReadPngClaimedSize(std::span<const uint8_t>(whole, wholeSize))) {
        FUZZ_CHECK(claimed->width >= 0 && claimed->width <= 0xFFFFFFFFll);
        FUZZ_CHECK(claimed->height >= 0 && claimed->height <= 0xFFFFFFFFll);
        CheckVerdict(claimed->width, claimed->height);
    }
    // The box filter gets whatever is left after the 28 bytes taken above.
    CheckBoxFilter(data, size);
    return 0;
}
