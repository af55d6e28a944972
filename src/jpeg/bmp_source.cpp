/*
 * Checks a BMP held in memory and, when it is an uncompressed 24-bit or 32-bit bitmap whose rows
 * really lie within the given bytes, fills a BmpSource that points into those same bytes. Every
 * header field is read by its offset through Field, and each size is checked against `size` before
 * any pointer is formed, so no pixel is copied.
 */
#include "bmp_source.h"

#include <climits>
#include <cstring>

namespace pixgrab::dijpg {
namespace {

constexpr uint64_t kFileHeaderSize = 14;
constexpr uint64_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER; the later versions only add to it
constexpr uint32_t kBiRgb = 0;

// Reads only sizeof(T) bytes at `offset`, with no bounds check, so callers must first prove those
// bytes exist. The first size check in ParseBmp covers every offset used here, up to 42 + 4 = 46
// of 54 bytes.
template <typename T>
T Field(const uint8_t* data, size_t offset) noexcept {
    T value;
    std::memcpy(&value, data + offset, sizeof value);  // little-endian, unaligned
    return value;
}

}  // namespace

DIJpgResult ParseBmp(const uint8_t* data, uint64_t size, BmpSource& out) noexcept {
    if (!data || size < kFileHeaderSize + kInfoHeaderSize) return kDIJpgUnsupportedSource;
    if (data[0] != 'B' || data[1] != 'M') return kDIJpgUnsupportedSource;

    const uint32_t pixelOffset = Field<uint32_t>(data, 10);
    const uint32_t infoSize = Field<uint32_t>(data, 14);
    // The core header (12 bytes) and unknown smaller ones lay their fields out differently.
    if (infoSize < kInfoHeaderSize || kFileHeaderSize + infoSize > size) return kDIJpgUnsupportedSource;

    const int32_t width = Field<int32_t>(data, 18);
    const int32_t height = Field<int32_t>(data, 22);
    const uint16_t planes = Field<uint16_t>(data, 26);
    const uint16_t bitCount = Field<uint16_t>(data, 28);
    const uint32_t compression = Field<uint32_t>(data, 30);
    if (planes != 1 || compression != kBiRgb || (bitCount != 24 && bitCount != 32)) return kDIJpgUnsupportedSource;
    // INT32_MIN is refused because its magnitude, 2^31, would not fit the int stored in
    // out.height.
    if (width <= 0 || height == 0 || height == INT32_MIN) return kDIJpgUnsupportedSource;

    // A negative height means the rows are stored top-down; the count itself is the magnitude.
    const uint64_t rows = height < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(height)) : height;
    // Rows are padded to whole 4-byte words: a width of 3 at 24 bits gives (72 + 31) / 32 * 4 = 12
    // bytes, 9 of pixels and 3 of padding.
    const uint64_t stride = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
    // The header's image size is not trusted: the rows must really be in the file.
    if (pixelOffset < kFileHeaderSize + infoSize || pixelOffset > size) return kDIJpgUnsupportedSource;
    // Dividing rather than multiplying rows by stride cannot overflow, and stride is never zero
    // since width > 0 and bitCount >= 24.
    if (rows > (size - pixelOffset) / stride) return kDIJpgUnsupportedSource;

    out.width = width;
    out.height = static_cast<int>(rows);
    out.bytesPerPixel = bitCount / 8;
    out.topDown = height < 0;
    out.stride = static_cast<size_t>(stride);
    out.pixels = data + pixelOffset;
    out.xPixelsPerMeter = Field<uint32_t>(data, 38);
    out.yPixelsPerMeter = Field<uint32_t>(data, 42);
    return kDIJpgOk;
}

}  // namespace pixgrab::dijpg
