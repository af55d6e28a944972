#pragma once
// Rows of pixels to PNG bytes, on zlib. The rows are filtered and deflated in horizontal stripes
// on several threads at once, and the stripes are joined into the single zlib stream a PNG holds:
// every stripe but the last ends on a byte boundary without closing the stream, and each starts
// with the last 32 KB of the rows before it as its dictionary, so matches across a seam are not
// lost. One stream from one thread (as libpng writes it) cannot use more than one core; this is
// what lets a screenshot be written at a higher compression level in less time. No system calls,
// so this builds natively too.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pixgrab {

// The row filters of the PNG format that the writer offers: every row gets the same one.
enum class PngFilter : uint8_t { kNone = 0, kSub = 1, kUp = 2, kPaeth = 4 };

struct PngSettings {
    int level = 5;                     // zlib's 1..9
    PngFilter filter = PngFilter::kSub;
    int threads = 0;                   // 0: one per processor, up to 8
};

// What captures are written with, chosen by measuring on screenshots (bench/png_bench.cpp).
PngSettings ScreenshotPngSettings() noexcept;

// The rows (0x00RRGGBB, or 0xAARRGGBB straight alpha when `alpha`) as a PNG appended to `out`:
// RGB or RGBA, 8 bits a channel, not interlaced. False only when memory runs out.
bool EncodePngRows(const uint32_t* pixels, size_t stride, int width, int height, bool alpha,
                   const PngSettings& settings, std::vector<uint8_t>& out) noexcept;

}  // namespace pixgrab
