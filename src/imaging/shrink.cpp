#include "imaging/shrink.h"

#include <algorithm>
#include <vector>

namespace pixgrab {

SIZE FitWithin(int width, int height, int maxWidth, int maxHeight) noexcept {
    if (width <= maxWidth && height <= maxHeight) return SIZE{width, height};
    // Whichever side runs out of room first sets the scale.
    if (int64_t{width} * maxHeight >= int64_t{height} * maxWidth) {
        return SIZE{maxWidth, std::max(1, static_cast<int>(int64_t{height} * maxWidth / width))};
    }
    return SIZE{std::max(1, static_cast<int>(int64_t{width} * maxHeight / height)), maxHeight};
}

Picture ShrinkToFit(const Picture& source, int maxWidth, int maxHeight) {
    const SIZE size = FitWithin(source.width(), source.height(), maxWidth, maxHeight);
    Picture target = Picture::Create(size.cx, size.cy);
    const int sw = source.width(), sh = source.height(), dw = size.cx, dh = size.cy;

    // Box filter: every source pixel adds to the one target pixel it falls in, and each target
    // pixel is the mean of what it received. One pass over the source, row by row.
    std::vector<int> column(static_cast<size_t>(sw));
    for (int x = 0; x < sw; ++x) column[static_cast<size_t>(x)] = static_cast<int>(int64_t{x} * dw / sw);
    std::vector<uint32_t> sums(static_cast<size_t>(dw) * 3);
    std::vector<uint32_t> counts(static_cast<size_t>(dw));
    int sy = 0;
    for (int ty = 0; ty < dh; ++ty) {
        std::fill(sums.begin(), sums.end(), 0u);
        std::fill(counts.begin(), counts.end(), 0u);
        const int end = static_cast<int>(int64_t{ty + 1} * sh / dh);
        for (; sy < end; ++sy) {
            const uint32_t* row = source.row(sy);
            for (int x = 0; x < sw; ++x) {
                const uint32_t pixel = source.hasAlpha() ? OverWhite(row[x]) : row[x];
                const size_t at = static_cast<size_t>(column[static_cast<size_t>(x)]);
                sums[at * 3] += (pixel >> 16) & 0xFF;
                sums[at * 3 + 1] += (pixel >> 8) & 0xFF;
                sums[at * 3 + 2] += pixel & 0xFF;
                ++counts[at];
            }
        }
        uint32_t* out = target.row(ty);
        for (int x = 0; x < dw; ++x) {
            const uint32_t n = std::max(counts[static_cast<size_t>(x)], 1u);
            const size_t at = static_cast<size_t>(x) * 3;
            out[x] = (sums[at] + n / 2) / n << 16 | (sums[at + 1] + n / 2) / n << 8 | (sums[at + 2] + n / 2) / n;
        }
    }
    return target;
}

}  // namespace pixgrab
