#pragma once
// References for the preview tests, written apart from the program's code: the preview box at a
// DPI, and a shrunk picture where each pixel is the average of a factor x factor block of the source
// (smaller at the right and bottom edges); with alpha, the colours weighted by their alpha.

#include <algorithm>
#include <cstdint>
#include <functional>

#include <windows.h>

#include "imaging/picture.h"
#include "support/files.h"
#include "support/image_files.h"
#include "support/pixels.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"

namespace pixgrab::testing {

// The preview box, 4575 x 3570 twips, in pixels at a DPI: 305 x 238 at 96.
inline SIZE PreviewBox(int dpi) { return {::MulDiv(4575, dpi, 1440), ::MulDiv(3570, dpi, 1440)}; }

inline Pixels ImageOf(const Picture& picture) {
    Pixels image{picture.width(), picture.height(), {}};
    image.pixels.assign(picture.pixels(), picture.pixels() + static_cast<size_t>(picture.width()) * picture.height());
    return image;
}

inline Pixels BoxAverage(int width, int height, int factor, bool alpha,
                               const std::function<uint32_t(int, int)>& pixel) {
    Pixels out{(width + factor - 1) / factor, (height + factor - 1) / factor, {}};
    for (int by = 0; by < out.height; ++by) {
        for (int bx = 0; bx < out.width; ++bx) {
            double a = 0, n = 0, channel[3] = {}, weighted[3] = {};
            for (int y = by * factor; y < std::min(height, (by + 1) * factor); ++y) {
                for (int x = bx * factor; x < std::min(width, (bx + 1) * factor); ++x) {
                    const uint32_t p = pixel(x, y);
                    const double pa = alpha ? (p >> 24) : 255;
                    for (int c = 0; c < 3; ++c) {
                        channel[c] += (p >> (16 - 8 * c)) & 0xFF;
                        weighted[c] += ((p >> (16 - 8 * c)) & 0xFF) * pa;
                    }
                    a += pa, n += 1;
                }
            }
            uint32_t result = alpha ? static_cast<uint32_t>(a / n + 0.5) << 24 : 0;
            for (int c = 0; c < 3; ++c) {
                const double value = a > 0 ? weighted[c] / a : channel[c] / n;
                result |= static_cast<uint32_t>(value + 0.5) << (16 - 8 * c);
            }
            out.pixels.push_back(result);
        }
    }
    return out;
}

inline Pixels BoxAverage(const Pixels& image, int factor) {
    return BoxAverage(image.width, image.height, factor, false, [&](int x, int y) { return image.at(x, y); });
}

}  // namespace pixgrab::testing
