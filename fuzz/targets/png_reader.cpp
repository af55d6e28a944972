// The wrapper around libpng's decoder (imaging/png_reader.h), driven as the program drives it for a
// preview: the header, the size check, then every row, straight or through the box filter that
// shrinks a preview while the rows arrive (an interlaced image whole first, as the program does).
// Every pixel of an image without transparency must come out with its top byte clear.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "imaging/box_shrink.h"
#include "imaging/image_size.h"
#include "imaging/pixel_rows.h"
#include "imaging/png_reader.h"
#include "targets/check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pixgrab;
    PngReader reader(std::span<const uint8_t>(data, size));
    PngInfo info;
    if (!reader.ReadInfo(info)) {
        FUZZ_CHECK(reader.failure() != PngFailure::kNone);
        return 0;
    }
    if (JudgeImageSize(info.width, info.height) != ImageSizeVerdict::kFits) return 0;
    // At most 4M pixels decoded, so every input runs quickly.
    if (int64_t{info.width} * info.height > (int64_t{4} << 20)) return 0;
    const int factor = 1 + static_cast<int>(size % 3);
    const int width = ShrunkSide(info.width, factor), height = ShrunkSide(info.height, factor);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFFFFu);
    const PixelView view{pixels.data(), static_cast<size_t>(width), width, height};
    if (factor == 1 || info.interlaced) {
        std::vector<uint32_t> full(static_cast<size_t>(info.width) * static_cast<size_t>(info.height));
        DirectRows rows(PixelView{full.data(), static_cast<size_t>(info.width), info.width, info.height});
        if (!reader.ReadRows(rows)) return 0;
        BoxShrinker shrinker(info.width, info.height, factor, info.hasAlpha, view);
        for (int y = 0; y < info.height; ++y) {
            const uint32_t* source = full.data() + static_cast<size_t>(y) * static_cast<size_t>(info.width);
            std::copy(source, source + info.width, shrinker.Row(y));
            shrinker.RowDone(y);
        }
    } else {
        BoxShrinker shrinker(info.width, info.height, factor, info.hasAlpha, view);
        if (!reader.ReadRows(shrinker)) return 0;
    }
    if (!info.hasAlpha) {
        for (uint32_t pixel : pixels) FUZZ_CHECK((pixel >> 24) == 0);
    }
    return 0;
}
