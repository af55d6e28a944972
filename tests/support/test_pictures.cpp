/*
 * Builds test pictures by filling each pixel from a function of its coordinates, so a test can
 * recompute any expected pixel from that same function.
 */
#include "support/test_pictures.h"

#include <algorithm>

namespace pixgrab::testing {
namespace {

template <typename PixelFn>
Picture MakePicture(int width, int height, PixelFn pixel) {
    Picture picture = Picture::Create(width, height);
    for (int y = 0; y < height; ++y) {
        uint32_t* row = picture.row(y);
        for (int x = 0; x < width; ++x) row[x] = pixel(x, y);
    }
    return picture;
}

}  // namespace

uint32_t NoisePixel(int x, int y) {
    // Multiplies, shifts and xors mix x and y into all 32 bits, the top byte included.
    uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ (h >> 12);
}

Picture NoisePicture(int width, int height) { return MakePicture(width, height, NoisePixel); }

uint32_t ScreenPixel(int x, int y, int width, int height) {
    // A diagonal gradient for the background.
    uint32_t r = static_cast<uint32_t>(x * 255 / width);
    uint32_t g = static_cast<uint32_t>(y * 255 / height);
    uint32_t b = static_cast<uint32_t>(160 + (x + y) * 64 / (width + height));
    // Window-like flat blocks.
    if ((x / 96 + y / 64) % 5 == 1) r = 240, g = 240, b = 235;
    if ((x / 160) % 4 == 2 && (y / 48) % 3 == 0) r = 30, g = 90, b = 200;
    // Text-like strokes: short dark runs on light rows.
    if ((y % 18) < 11 && (y % 18) > 2 && ((x * 7 + y * 3) % 23) < 3 && (x / 96 + y / 64) % 5 == 1) r = g = b = 20;
    return (r << 16) | (g << 8) | b;
}

Picture ScreenPicture(int width, int height) {
    return MakePicture(width, height, [=](int x, int y) { return ScreenPixel(x, y, width, height); });
}

Picture SeededPicture(int width, int height, uint32_t seed) {
    return MakePicture(width, height, [=](int x, int y) {
        // max(1, side - 1) keeps a one-pixel side from dividing by zero; otherwise the last column
        // or row reaches 255 before the seed shifts it.
        uint32_t r = (x * 255 / std::max(1, width - 1) + seed * 40) & 0xFF;
        uint32_t g = (y * 255 / std::max(1, height - 1) + seed * 90) & 0xFF;
        uint32_t b = ((x / 16 + y / 16 + seed) % 2) ? 0xF0 : 0x20;  // sharp blocks like text
        return (r << 16) | (g << 8) | b;
    });
}

}  // namespace pixgrab::testing
