#pragma once
// The BMP files DIjpg accepts, read in place from the bytes of the whole file. Every size in the
// headers is checked against the bytes actually there, so a damaged file is refused, never read
// past its end.

#include <cstddef>
#include <cstdint>

#include "dijpg.h"

namespace pixgrab::dijpg {

struct BmpSource {
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;  // 3 (B, G, R) or 4 (B, G, R, unused)
    bool topDown = false;
    size_t stride = 0;  // bytes from one stored row to the next, padding included
    const uint8_t* pixels = nullptr;
    uint32_t xPixelsPerMeter = 0;
    uint32_t yPixelsPerMeter = 0;

    // Row y counted from the top of the image.
    const uint8_t* Row(int y) const noexcept {
        const size_t stored = topDown ? static_cast<size_t>(y) : static_cast<size_t>(height - 1 - y);
        return pixels + stored * stride;
    }
};

// Fills `out` from a BMP held in `data`. kDIJpgOk for an uncompressed (BI_RGB) 24-bit or 32-bit
// bitmap, bottom-up or top-down, whose pixel rows lie within `size`; kDIJpgUnsupportedSource for
// anything else.
DIJpgResult ParseBmp(const uint8_t* data, uint64_t size, BmpSource& out) noexcept;

}  // namespace pixgrab::dijpg
