/*
 * The arithmetic of the size rules: a verdict on a claimed size, its pixel bytes capped rather
 * than wrapped, and the size read raw from a PNG header.
 */
#include "imaging/image_size.h"

#include <cstring>

namespace pixgrab {

ImageSizeVerdict JudgeImageSize(int64_t width, int64_t height) noexcept {
    if (width <= 0 || height <= 0) return ImageSizeVerdict::kEmpty;
    // The sides first, so the product below cannot overflow.
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels)
        return ImageSizeVerdict::kTooLarge;
    return ImageSizeVerdict::kFits;
}

// Checks that w * h * 4 fits before multiplying. With a 64-bit size_t, a width of 2^62 and a
// height of 2 exceed SIZE_MAX / 4 / 2 and so answer SIZE_MAX instead of wrapping.
uint64_t ClaimedPixelBytes(int64_t width, int64_t height) noexcept {
    if (width <= 0 || height <= 0) return 0;
    const uint64_t w = static_cast<uint64_t>(width), h = static_cast<uint64_t>(height);
    constexpr uint64_t kMost = SIZE_MAX;
    if (w > kMost / 4 / h) return kMost;
    return w * h * 4;
}

std::optional<ClaimedSize> ReadPngClaimedSize(std::span<const uint8_t> bytes) noexcept {
    static constexpr uint8_t kHeaderChunk[4] = {'I', 'H', 'D', 'R'};
    // Twenty-four bytes cover the 8-byte signature, the 4-byte chunk length, the 4-byte chunk
    // type, and the width and height.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kPngSignature, sizeof(kPngSignature)) != 0 ||
        std::memcmp(bytes.data() + 12, kHeaderChunk, 4) != 0) {
        return std::nullopt;
    }
    // PNG stores integers big-endian. Width is at offset 16 and height at 20. Any four bytes fit
    // in int64_t without a sign, so a claim near 2^32 stays positive and is refused later as too
    // large.
    const auto big = [&](size_t at) {
        return int64_t{bytes[at]} << 24 | int64_t{bytes[at + 1]} << 16 | int64_t{bytes[at + 2]} << 8 | bytes[at + 3];
    };
    return ClaimedSize{big(16), big(20)};
}

}  // namespace pixgrab
