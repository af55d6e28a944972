// The wrapper around libjpeg-turbo's decoder (imaging/jpeg_rows.h), driven as the program drives
// it for a preview or a check of a file just written: the header, the size check, a scale, then
// every row. A scale of 1, 2, 4 or 8, picked from the input's length, must give the sides libjpeg
// promises, and every pixel must come out with its top byte clear.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "imaging/image_size.h"
#include "imaging/jpeg_rows.h"
#include "imaging/pixel_rows.h"
#include "targets/check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pixgrab;
    JpegReader reader(std::span<const uint8_t>(data, size));
    JpegInfo info;
    if (!reader.ReadInfo(info)) {
        FUZZ_CHECK(reader.failure() != JpegFailure::kNone);
        return 0;
    }
    if (JudgeImageSize(info.width, info.height) != ImageSizeVerdict::kFits) return 0;
    const int denominator = 1 << (size % 4);
    int width = 0, height = 0;
    if (!reader.Start(denominator, width, height)) return 0;
    FUZZ_CHECK(width == (info.width + denominator - 1) / denominator);
    FUZZ_CHECK(height == (info.height + denominator - 1) / denominator);
    // At most 4M pixels decoded, so every input runs quickly.
    if (int64_t{width} * height > (int64_t{4} << 20)) return 0;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFFFFu);
    DirectRows rows(PixelView{pixels.data(), static_cast<size_t>(width), width, height});
    if (!reader.ReadRows(rows)) return 0;
    for (uint32_t pixel : pixels) FUZZ_CHECK((pixel >> 24) == 0);
    return 0;
}
