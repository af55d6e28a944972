/*
 * Parses device-independent bitmaps held in memory and converts their pixels. ReadLayoutAt is the
 * common path: ReadHeader reads size, depth and compression from either the 12-byte core header or
 * a header of 40 bytes or more, and ReadMasks chooses default or stored colour masks. ReadLayoutAt
 * then places the palette and the rows and checks both against the byte count, yielding a
 * DibLayout. ConvertDibPixels turns such a layout into 0xAARRGGBB rows, with a copy path for plain
 * 32-bit data and a per-pixel path for the rest, and DibRowLayout narrows a layout to a single
 * row. Failures return false or nothing with a short reason and never throw.
 */
#include "imaging/dib_format.h"

#include <algorithm>
#include <cstring>

namespace pixgrab {
namespace {

// Header sizes of the versions this reader knows; later versions only add fields at the end.
constexpr uint32_t kInfoHeader = 40;    // BITMAPINFOHEADER
constexpr uint32_t kV2Header = 52;      // + red, green, blue masks
constexpr uint32_t kV3Header = 56;      // + alpha mask
constexpr uint32_t kCoreHeader = 12;    // BITMAPCOREHEADER (OS/2): 16-bit sizes, 3-byte palette
constexpr uint32_t kMaxHeader = 1024;   // anything larger is not a bitmap header
constexpr size_t kFileHeader = 14;

// biCompression codes; any others are refused in ReadMasks.
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitFields = 3;
constexpr uint32_t kBiAlphaBitFields = 6;

// Does no bounds checking of its own: every caller has already checked that offset plus sizeof(T)
// lies within bytes.
template <typename T>
T Field(std::span<const uint8_t> bytes, size_t offset) noexcept {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);  // little-endian, unaligned
    return value;
}

// Returns false so that a caller can fail and return in one statement.
bool Fail(std::wstring& reason, const wchar_t* why) {
    reason = why;
    return false;
}

// One channel of a mask: where it starts and how many bits it has.
struct Channel {
    uint32_t mask = 0;
    // shift is the lowest set bit and bits is the length of the run of set bits starting there;
    // for example, 0x03E0 gives shift 5 and bits 5.
    int shift = 0;
    int bits = 0;
};

Channel ChannelOf(uint32_t mask) noexcept {
    Channel channel{mask, 0, 0};
    // Without this return, the first loop would never find a set bit in a zero mask.
    if (mask == 0) return channel;
    while (!((mask >> channel.shift) & 1u)) ++channel.shift;
    while (channel.shift + channel.bits < 32 && ((mask >> (channel.shift + channel.bits)) & 1u)) ++channel.bits;
    return channel;
}

// The channel's value widened (or narrowed) to 8 bits, so 5-bit 31 and 8-bit 255 are both white.
uint32_t Expand(uint32_t pixel, const Channel& channel) noexcept {
    if (channel.bits == 0) return 0;
    const uint32_t value = (pixel & channel.mask) >> channel.shift;
    // Wider channels keep their top 8 bits, so a 10-bit 1023 becomes 1023 >> 2 = 255.
    if (channel.bits >= 8) return value >> (channel.bits - 8);
    const uint32_t maximum = (1u << channel.bits) - 1u;
    // Narrower channels are scaled with rounding; for example, a 5-bit 16 gives (16 * 255 + 15) /
    // 31 = 132.
    return (value * 255u + maximum / 2) / maximum;
}

// A mask is usable when it is one unbroken run of bits inside the pixel.
bool IsUsableMask(uint32_t mask, uint16_t bitCount) noexcept {
    // A zero mask means the channel is absent.
    if (mask == 0) return true;
    // Bits above the pixel's width are refused, for example 0x10000 in a 16-bit pixel.
    if (bitCount < 32 && (mask >> bitCount) != 0) return false;
    const Channel channel = ChannelOf(mask);
    // Rebuilds a solid run from shift and bits and compares it with the mask: 0x0F0F gives shift 0
    // and bits 4, so the run 0x000F differs and the mask is refused.
    const uint32_t run = channel.bits >= 32 ? 0xFFFFFFFFu : ((1u << channel.bits) - 1u) << channel.shift;
    return run == mask;
}

// Fills width, height, direction and depth, and returns the compression, header size and palette
// count for the later steps.
bool ReadHeader(std::span<const uint8_t> bytes, size_t start, DibLayout& layout, uint32_t& compression,
                uint32_t& headerSize, uint32_t& coloursUsed, bool& core, std::wstring& reason) {
    if (bytes.size() < start + 4) return Fail(reason, L"the bitmap header is missing");
    headerSize = Field<uint32_t>(bytes, start);
    core = headerSize == kCoreHeader;
    // Any size from 40 to 1024 is accepted, and only the leading fields are read.
    if (!core && (headerSize < kInfoHeader || headerSize > kMaxHeader))
        return Fail(reason, L"the bitmap header has an unknown size");
    // The earlier check guarantees start < size, so this subtraction cannot wrap.
    if (bytes.size() - start < headerSize) return Fail(reason, L"the bitmap header is cut short");
    int32_t height = 0;
    uint16_t planes = 0;
    if (core) {
        layout.width = Field<uint16_t>(bytes, start + 4);
        // Core sizes are unsigned 16-bit values, so a core bitmap is always bottom-up.
        height = Field<uint16_t>(bytes, start + 6);
        planes = Field<uint16_t>(bytes, start + 8);
        layout.bitCount = Field<uint16_t>(bytes, start + 10);
        compression = kBiRgb;
        coloursUsed = 0;
    } else {
        layout.width = Field<int32_t>(bytes, start + 4);
        height = Field<int32_t>(bytes, start + 8);
        planes = Field<uint16_t>(bytes, start + 12);
        layout.bitCount = Field<uint16_t>(bytes, start + 14);
        compression = Field<uint32_t>(bytes, start + 16);
        coloursUsed = Field<uint32_t>(bytes, start + 32);
    }
    if (planes != 1) return Fail(reason, L"the bitmap header is damaged");
    // INT32_MIN is refused because negating it below would overflow.
    if (layout.width <= 0 || height == 0 || height == INT32_MIN) return Fail(reason, L"the bitmap has no size");
    layout.topDown = height < 0;
    layout.height = height < 0 ? -height : height;
    switch (layout.bitCount) {
        case 1: case 4: case 8: case 16: case 24: case 32: break;
        default: return Fail(reason, L"the bitmap has an unknown colour depth");
    }
    return true;
}

// For BI_RGB the masks are set to their defaults, and palette depths get none. For bit fields the
// stored masks are read, and `next` is moved past them only when they follow the header rather
// than sit inside it.
bool ReadMasks(std::span<const uint8_t> bytes, size_t start, uint32_t headerSize, uint32_t compression,
               size_t& next, DibLayout& layout, std::wstring& reason) {
    const uint16_t bits = layout.bitCount;
    if (compression == kBiRgb) {
        if (bits == 16) {
            // The default 16-bit layout is 5-5-5, with the top bit unused.
            layout.redMask = 0x7C00, layout.greenMask = 0x03E0, layout.blueMask = 0x001F;
        } else if (bits == 24 || bits == 32) {
            layout.redMask = 0xFF0000, layout.greenMask = 0x00FF00, layout.blueMask = 0x0000FF;
            // The fourth byte of a plain 32-bit bitmap is unused, unless a newer header says it
            // holds alpha there.
            if (bits == 32 && headerSize >= kV3Header && Field<uint32_t>(bytes, start + 52) == 0xFF000000u)
                layout.alphaMask = 0xFF000000u;
        }
        return true;
    }
    if (compression != kBiBitFields && compression != kBiAlphaBitFields)
        return Fail(reason, L"the bitmap is compressed in a form that is not supported");
    if (bits != 16 && bits != 32) return Fail(reason, L"the bitmap's colour masks do not fit its depth");
    // The masks are inside a newer header, or follow the plain one.
    const size_t masksAt = start + (headerSize >= kV2Header ? 40 : headerSize);
    // A fourth, alpha mask is present with the alpha bit-fields compression or when the header is
    // large enough to hold one.
    const size_t maskCount = compression == kBiAlphaBitFields || headerSize >= kV3Header ? 4 : 3;
    if (bytes.size() < masksAt + 4 * maskCount) return Fail(reason, L"the bitmap's colour masks are cut short");
    layout.redMask = Field<uint32_t>(bytes, masksAt);
    layout.greenMask = Field<uint32_t>(bytes, masksAt + 4);
    layout.blueMask = Field<uint32_t>(bytes, masksAt + 8);
    layout.alphaMask = maskCount == 4 ? Field<uint32_t>(bytes, masksAt + 12) : 0;
    if (headerSize < kV2Header) next = masksAt + 4 * maskCount;
    // The alpha mask is checked too; zero passes.
    for (uint32_t mask : {layout.redMask, layout.greenMask, layout.blueMask, layout.alphaMask}) {
        if (!IsUsableMask(mask, bits)) return Fail(reason, L"the bitmap's colour masks are damaged");
    }
    return true;
}

// pixelsAt is the row offset a file header gives. A packed DIB has none, and its rows then follow
// the palette.
std::optional<DibLayout> ReadLayoutAt(std::span<const uint8_t> bytes, size_t start, std::optional<size_t> pixelsAt,
                                      std::wstring& reason) {
    DibLayout layout;
    uint32_t compression = 0, headerSize = 0, coloursUsed = 0;
    bool core = false;
    if (!ReadHeader(bytes, start, layout, compression, headerSize, coloursUsed, core, reason)) return std::nullopt;
    size_t next = start + headerSize;
    if (!ReadMasks(bytes, start, headerSize, compression, next, layout, reason)) return std::nullopt;

    if (layout.bitCount <= 8) {
        // For example, 2, 16 or 256 entries for 1, 4 or 8 bits.
        const uint32_t most = 1u << layout.bitCount;
        if (coloursUsed > most) return reason = L"the bitmap's palette is damaged", std::nullopt;
        layout.paletteSize = coloursUsed == 0 ? most : coloursUsed;
        layout.paletteOffset = next;
        layout.paletteEntrySize = core ? 3 : 4;
        const size_t entry = layout.paletteEntrySize;
        // Written as a division so that a huge palette count cannot overflow, and min keeps a
        // `next` past the end from wrapping. For example, an 8-bit bitmap with a count of 0 needs
        // 256 entries of 4 bytes, or 1024 bytes.
        if ((bytes.size() - std::min(bytes.size(), next)) / entry < layout.paletteSize)
            return reason = L"the bitmap's palette is cut short", std::nullopt;
        next += entry * layout.paletteSize;
    } else if (!core && coloursUsed != 0 && coloursUsed <= 256 && !pixelsAt) {
        // An optional palette for true-colour bitmaps: skipped.
        next += 4 * size_t{coloursUsed};
    }
    layout.pixelOffset = pixelsAt ? *pixelsAt : next;
    if (layout.pixelOffset > bytes.size()) return reason = L"the bitmap's rows are missing", std::nullopt;

    const uint64_t rowBits = static_cast<uint64_t>(layout.width) * layout.bitCount;
    // Rows are padded to 4 bytes: width 3 at 24 bits is 72 bits, (72 + 31) / 32 * 4 = 12 bytes.
    const uint64_t stride = (rowBits + 31) / 32 * 4;
    // Comparing the height against the rows that fit, instead of multiplying height by stride,
    // keeps a huge claimed size from overflowing; every row then lies within bytes.
    if (stride == 0 || static_cast<uint64_t>(layout.height) > (bytes.size() - layout.pixelOffset) / stride)
        return reason = L"the bitmap's rows are cut short", std::nullopt;
    layout.stride = static_cast<size_t>(stride);
    return layout;
}

// A palette entry as 0x00RRGGBB: B, G, R (and a reserved byte, unless the header is the old one).
uint32_t PaletteColour(std::span<const uint8_t> bytes, const DibLayout& layout, uint32_t index, size_t entry) {
    // Pixel data can name an index past a short palette, for example 200 with 16 entries; such
    // pixels become black.
    if (index >= layout.paletteSize) return 0;
    const uint8_t* p = bytes.data() + layout.paletteOffset + entry * index;
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
}

// The form nearly every screenshot takes: 32 bits, B, G, R and a fourth byte, which is alpha or
// nothing. A straight copy of each row, the fourth byte kept or cleared.
bool IsPlain32Bit(const DibLayout& layout) noexcept {
    return layout.bitCount == 32 && layout.redMask == 0xFF0000u && layout.greenMask == 0x00FF00u &&
           layout.blueMask == 0x0000FFu && (layout.alphaMask == 0 || layout.alphaMask == 0xFF000000u);
}

bool ConvertPlain32Bit(const DibLayout& layout, std::span<const uint8_t> bytes, uint32_t* out, size_t outStride) {
    // Without an alpha mask the fourth byte is cleared, so those pixels carry alpha 0 as
    // ConvertDibPixels promises.
    const uint32_t keep = layout.alphaMask != 0 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    uint32_t alphaSeen = 0;
    for (int32_t y = 0; y < layout.height; ++y) {
        // A bottom-up bitmap stores its top row last.
        const size_t stored = layout.topDown ? static_cast<size_t>(y) : static_cast<size_t>(layout.height - 1 - y);
        const uint8_t* row = bytes.data() + layout.pixelOffset + stored * layout.stride;
        uint32_t* target = out + static_cast<size_t>(y) * outStride;
        std::memcpy(target, row, static_cast<size_t>(layout.width) * 4);
        for (int32_t x = 0; x < layout.width; ++x) {
            target[x] &= keep;
            alphaSeen |= target[x];
        }
    }
    // alphaSeen collects every bit of every pixel, and only its top byte decides.
    return layout.alphaMask != 0 && (alphaSeen >> 24) != 0;
}


}  // namespace

std::optional<DibLayout> ReadDibLayout(std::span<const uint8_t> bytes, std::wstring& reason) {
    // A packed DIB starts with its header at offset 0.
    return ReadLayoutAt(bytes, 0, std::nullopt, reason);
}

std::optional<DibLayout> ReadBmpFileLayout(std::span<const uint8_t> bytes, std::wstring& reason) {
    if (bytes.size() < kFileHeader || bytes[0] != 'B' || bytes[1] != 'M') {
        reason = L"the file is not a bitmap";
        return std::nullopt;
    }
    // Bytes 10 to 13 of the file header hold the offset of the rows.
    return ReadLayoutAt(bytes, kFileHeader, Field<uint32_t>(bytes, 10), reason);
}

std::optional<std::pair<int32_t, int32_t>> ReadBmpFileSize(std::span<const uint8_t> bytes) {
    if (bytes.size() < kFileHeader || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
    DibLayout layout;
    uint32_t compression = 0, headerSize = 0, coloursUsed = 0;
    bool core = false;
    std::wstring reason;
    // Only ReadHeader runs, so planes and depth are still checked, but masks, palette and row
    // bounds are not.
    if (!ReadHeader(bytes, kFileHeader, layout, compression, headerSize, coloursUsed, core, reason)) return std::nullopt;
    return std::pair{layout.width, layout.height};
}

DibLayout DibRowLayout(const DibLayout& layout, int y) noexcept {
    DibLayout row = layout;
    // For example, with height 4 and bottom-up rows, y = 0 is stored row 3. The one-row layout
    // points at that row and is marked top-down, so converting it reads exactly that row.
    const size_t stored = static_cast<size_t>(layout.topDown ? y : layout.height - 1 - y);
    row.pixelOffset = layout.pixelOffset + stored * layout.stride;
    row.height = 1;
    row.topDown = true;
    return row;
}

bool ConvertDibPixels(const DibLayout& layout, std::span<const uint8_t> bytes, uint32_t* out, size_t outStride) {
    // The copy path handles the default B, G, R masks with or without an alpha byte; every other
    // form goes pixel by pixel.
    if (IsPlain32Bit(layout)) return ConvertPlain32Bit(layout, bytes, out, outStride);
    const Channel red = ChannelOf(layout.redMask), green = ChannelOf(layout.greenMask),
                  blue = ChannelOf(layout.blueMask), alpha = ChannelOf(layout.alphaMask);
    const size_t entry = layout.paletteEntrySize;
    uint32_t alphaSeen = 0;
    for (int32_t y = 0; y < layout.height; ++y) {
        const size_t stored = layout.topDown ? static_cast<size_t>(y) : static_cast<size_t>(layout.height - 1 - y);
        const uint8_t* row = bytes.data() + layout.pixelOffset + stored * layout.stride;
        uint32_t* target = out + static_cast<size_t>(y) * outStride;
        for (int32_t x = 0; x < layout.width; ++x) {
            uint32_t pixel = 0;
            switch (layout.bitCount) {
                // The most significant bit is the leftmost pixel, so x = 0 reads bit 7 of byte 0.
                case 1: pixel = PaletteColour(bytes, layout, (row[x >> 3] >> (7 - (x & 7))) & 1u, entry); break;
                // The high nibble holds the even pixel.
                case 4: pixel = PaletteColour(bytes, layout, (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu, entry); break;
                case 8: pixel = PaletteColour(bytes, layout, row[x], entry); break;
                case 24: {
                    const uint8_t* p = row + static_cast<size_t>(x) * 3;
                    pixel = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
                    break;
                }
                case 16:
                case 32: {
                    uint32_t raw = 0;
                    if (layout.bitCount == 16) {
                        uint16_t half;
                        std::memcpy(&half, row + static_cast<size_t>(x) * 2, 2);
                        raw = half;
                    } else {
                        std::memcpy(&raw, row + static_cast<size_t>(x) * 4, 4);
                    }
                    // With no alpha mask, Expand gives 0, so the pixel's alpha stays 0 and
                    // alphaSeen stays clear.
                    const uint32_t a = Expand(raw, alpha);
                    alphaSeen |= a;
                    pixel = a << 24 | Expand(raw, red) << 16 | Expand(raw, green) << 8 | Expand(raw, blue);
                    break;
                }
            }
            target[x] = pixel;
        }
    }
    // Only the 16- and 32-bit cases add to alphaSeen, so palette and 24-bit bitmaps always report
    // no alpha.
    return layout.alphaMask != 0 && alphaSeen != 0;
}

}  // namespace pixgrab
