#pragma once
// Device-independent bitmaps as other programs put them on the clipboard (CF_DIB, CF_DIBV5): a
// header of any version, colour masks or a palette, then the rows. Pure work on bytes, with no
// system calls, so the same code is checked natively by the fuzz targets: every size the header
// claims is checked against the bytes that are really there before anything is read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace pixgrab {

struct DibLayout {
    int32_t width = 0;
    int32_t height = 0;  // rows, always positive
    bool topDown = false;
    uint16_t bitCount = 0;      // 1, 4, 8 (palette), 16, 24 or 32
    uint32_t redMask = 0;       // for 16 and 32 bits: where each channel lies in a pixel
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;     // non-zero only when the header says the pixels carry alpha
    size_t paletteOffset = 0;   // from the start of the bytes
    uint32_t paletteSize = 0;   // entries
    uint8_t paletteEntrySize = 4;  // B, G, R and a reserved byte; the old OS/2 header has no reserved byte
    size_t pixelOffset = 0;     // from the start of the bytes
    size_t stride = 0;          // bytes from one stored row to the next
};

// The layout of a packed DIB (header, masks, palette, rows) held in `bytes`, or nothing with the
// reason in `reason`: a damaged or unknown header, a compressed form, or rows that the bytes do not
// hold. The dimensions are not limited here; the caller decides what it can hold.
std::optional<DibLayout> ReadDibLayout(std::span<const uint8_t> bytes, std::wstring& reason);

// The same for a BMP file: the 14-byte file header, then a DIB whose rows start where the file
// header says.
std::optional<DibLayout> ReadBmpFileLayout(std::span<const uint8_t> bytes, std::wstring& reason);

// The size the header of a BMP file claims, or nothing when there is no header to read; the rows
// are not looked at. So a file claiming more pixels than can be held is refused as too large
// rather than as cut short.
std::optional<std::pair<int32_t, int32_t>> ReadBmpFileSize(std::span<const uint8_t> bytes);

// Writes the pixels as 0xAARRGGBB, top row first, `outStride` pixels from one row to the next.
// Pixels without alpha get alpha 0. Returns whether the alpha channel is real: the layout has one
// and at least one pixel's alpha is not zero (an all-zero alpha, as some programs write, means
// opaque; the caller then treats the picture as opaque).
bool ConvertDibPixels(const DibLayout& layout, std::span<const uint8_t> bytes, uint32_t* out, size_t outStride);

// Row y (0 = top) of the layout as a bitmap of its own, one row high, so a large bitmap can be
// converted a row at a time.
DibLayout DibRowLayout(const DibLayout& layout, int y) noexcept;

}  // namespace pixgrab
