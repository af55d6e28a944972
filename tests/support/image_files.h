#pragma once
// The BMP and JPEG files the program writes, read back independently of the code that wrote them
// (JPEGs decoded with libjpeg), and compared with the pictures they were made from.

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/picture.h"
#include "support/pixels.h"

namespace pixgrab::testing {

struct BmpFile {
    Pixels image;
    int bitCount = 0;
    bool topDown = false;
    uint32_t imageSize = 0;  // biSizeImage
    int32_t xPixelsPerMeter = 0;
    int32_t yPixelsPerMeter = 0;
};

struct JpegFile {
    Pixels image;
    int components = 0;
    bool progressive = false;
    int densityUnit = 0;  // 0 aspect ratio only, 1 dots per inch, 2 dots per cm
    int xDensity = 0;
    int yDensity = 0;
};

// Reads an uncompressed 24-bit or 32-bit BMP. Throws std::runtime_error naming the first thing
// wrong: signature, declared file size, offsets, header size, planes, depth, compression, a
// non-zero biSizeImage that disagrees with the rows, or rows missing at the end of the file.
BmpFile ReadBmpFile(const std::wstring& path);
BmpFile ReadBmpBytes(const std::string& bytes);

// Decodes a JPEG with libjpeg. Throws std::runtime_error when it is not a valid JPEG.
JpegFile ReadJpegFile(const std::wstring& path);
JpegFile ReadJpegBytes(const std::string& bytes);

// A JPEG made with libjpeg, apart from the program: for test files and for the benches' floor.
// For kCmyk the picture's bytes are taken as the inks, stored the way Adobe's programs store them
// (inverted: 255 is no ink). Ends the process when libjpeg refuses, which a valid picture never makes it.
enum class JpegKind { kBaseline, kProgressive, kGrey, kCmyk };
std::vector<uint8_t> MakeJpeg(const Picture& picture, int quality, JpegKind kind = JpegKind::kBaseline);
// The same JPEG's size alone, with no copy of its bytes: the floor the benches time the writer against.
size_t JpegSize(const Picture& picture, int quality, JpegKind kind = JpegKind::kBaseline);

// The JPEG markers (the byte after 0xFF) from SOI up to and including the first SOS, walking the
// segment lengths; e.g. 0xC0 for a baseline frame, 0xC2 for a progressive one. Throws
// std::runtime_error when the segment structure is broken.
std::vector<uint8_t> JpegHeaderMarkers(const std::string& bytes);

// Mean and largest absolute difference per channel between a decoded image and the pixel
// function it was made from.
struct Difference {
    double mean = 0;
    int largest = 0;
};

template <typename PixelFn>
Difference Compare(const Pixels& image, PixelFn expected) {
    Difference result;
    double sum = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint32_t a = image.at(x, y);
            const uint32_t b = expected(x, y);
            for (int shift = 0; shift < 24; shift += 8) {
                const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
                const int magnitude = d < 0 ? -d : d;
                sum += magnitude;
                if (magnitude > result.largest) result.largest = magnitude;
            }
        }
    }
    if (!image.pixels.empty()) result.mean = sum / (3.0 * image.pixels.size());
    return result;
}

}  // namespace pixgrab::testing
