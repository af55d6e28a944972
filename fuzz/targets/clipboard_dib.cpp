// The reader of the bitmaps other programs put on the clipboard (CF_DIB, CF_DIBV5: imaging/
// dib_format.h) and the weighing before a picture is made for one (DibPictureBytes's rule). A
// layout it accepts must fit the bytes, and its pixels, converted whole or a row at a time (as
// the bitmap file reader does for previews), must come out the same.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "imaging/dib_format.h"
#include "imaging/image_size.h"
#include "targets/check.h"

namespace {

// The pictures the program would make: at most its own limit, and here at most 4M pixels so
// every input runs quickly; larger claims still have their headers read.
constexpr int64_t kMostPixelsConverted = int64_t{4} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pixgrab;
    const std::span<const uint8_t> bytes(data, size);
    std::wstring reason;
    const std::optional<DibLayout> layout = ReadDibLayout(bytes, reason);
    if (!layout) {
        FUZZ_CHECK(!reason.empty());
        return 0;
    }
    FUZZ_CHECK(layout->width > 0 && layout->height > 0);
    FUZZ_CHECK(layout->pixelOffset <= size);
    FUZZ_CHECK(layout->stride > 0 && static_cast<uint64_t>(layout->height) <= (size - layout->pixelOffset) / layout->stride);
    FUZZ_CHECK(layout->stride * 8 >= static_cast<uint64_t>(layout->width) * layout->bitCount);
    if (layout->bitCount <= 8) {
        FUZZ_CHECK(layout->paletteSize >= 1 && layout->paletteSize <= (1u << layout->bitCount));
        FUZZ_CHECK(layout->paletteOffset + size_t{layout->paletteEntrySize} * layout->paletteSize <= size);
    }
    const uint64_t weighed = ClaimedPixelBytes(layout->width, layout->height);
    FUZZ_CHECK(weighed == static_cast<uint64_t>(layout->width) * static_cast<uint64_t>(layout->height) * 4);

    if (JudgeImageSize(layout->width, layout->height) != ImageSizeVerdict::kFits) return 0;
    if (int64_t{layout->width} * layout->height > kMostPixelsConverted) return 0;
    const size_t width = static_cast<size_t>(layout->width), height = static_cast<size_t>(layout->height);
    std::vector<uint32_t> whole(width * height), byRows(width * height);
    const bool alpha = ConvertDibPixels(*layout, bytes, whole.data(), width);
    bool rowsAlpha = false;
    for (int y = 0; y < layout->height; ++y)
        rowsAlpha |= ConvertDibPixels(DibRowLayout(*layout, y), bytes, byRows.data() + static_cast<size_t>(y) * width, width);
    FUZZ_CHECK(alpha == rowsAlpha);
    FUZZ_CHECK(std::memcmp(whole.data(), byRows.data(), whole.size() * 4) == 0);
    if (layout->alphaMask == 0) {
        for (uint32_t pixel : whole) FUZZ_CHECK((pixel >> 24) == 0);
    }
    return 0;
}
