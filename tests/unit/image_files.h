#pragma once
// Test helpers: read back the BMP and JPEG files the program writes, independently of the code
// that wrote them, and give each test its own scratch folder.

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/picture.h"

namespace pixgrab::testing {

// Pixels as 0x00RRGGBB, top row first.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Every pixel different and every byte in use, the unused top byte too (clipboard images carry
// junk there): for exact round trips.
uint32_t NoisePixel(int x, int y);
Picture NoisePicture(int width, int height);

// What a screen looks like to an encoder: smooth gradients, flat blocks with sharp edges, thin
// dark lines like text.
uint32_t ScreenPixel(int x, int y, int width, int height);
Picture ScreenPicture(int width, int height);

// Mean and largest absolute difference per channel between a decoded image and the pixel
// function it was made from.
struct Difference {
    double mean = 0;
    int largest = 0;
};

template <typename PixelFn>
Difference Compare(const DecodedImage& image, PixelFn expected) {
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

struct BmpFile {
    DecodedImage image;
    int bitCount = 0;
    bool topDown = false;
    uint32_t imageSize = 0;  // biSizeImage
    int32_t xPixelsPerMeter = 0;
    int32_t yPixelsPerMeter = 0;
};

struct JpegFile {
    DecodedImage image;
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

// Decodes a JPEG with libjpeg. Throws std::runtime_error when it is not a valid JPEG.
JpegFile ReadJpegFile(const std::wstring& path);

// The JPEG markers (the byte after 0xFF) from SOI up to and including the first SOS, walking the
// segment lengths; e.g. 0xC0 for a baseline frame, 0xC2 for a progressive one. Throws
// std::runtime_error when the segment structure is broken.
std::vector<uint8_t> JpegHeaderMarkers(const std::vector<uint8_t>& bytes);

std::vector<uint8_t> ReadFileBytes(const std::wstring& path);
void WriteFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes);
bool FileExists(const std::wstring& path);
// Names (not paths) of the files in `folder` that match `pattern`, e.g. L"vpg*.tmp".
std::vector<std::wstring> FilesIn(const std::wstring& folder, const std::wstring& pattern = L"*");

// The folder of the running test program (build/bin), where DIjpg.dll is built.
std::wstring TestProgramFolder();

// A fresh folder under the user's temporary folder, deleted with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::wstring& path() const { return path_; }
    // path() + L"\\" + name
    std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
};

}  // namespace pixgrab::testing
