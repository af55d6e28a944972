// The reader of bitmap files in the capture folder (imaging/dib_format.h, as imaging/bmp_reader
// uses it): the size a file claims is weighed before its layout is trusted, and a layout it
// accepts must fit the file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/dib_format.h"
#include "imaging/image_size.h"
#include "targets/check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pixgrab;
    const std::span<const uint8_t> bytes(data, size);
    const auto claimed = ReadBmpFileSize(bytes);
    std::wstring reason;
    const std::optional<DibLayout> layout = ReadBmpFileLayout(bytes, reason);
    if (!layout) return 0;
    // A file whose layout is read has a header whose claim was read first, and agrees with it.
    FUZZ_CHECK(claimed.has_value());
    FUZZ_CHECK(claimed->first == layout->width && claimed->second == layout->height);
    FUZZ_CHECK(layout->pixelOffset <= size);
    FUZZ_CHECK(static_cast<uint64_t>(layout->height) <= (size - layout->pixelOffset) / layout->stride);
    if (JudgeImageSize(claimed->first, claimed->second) != ImageSizeVerdict::kFits) return 0;
    if (int64_t{layout->width} * layout->height > (int64_t{4} << 20)) return 0;
    const size_t width = static_cast<size_t>(layout->width);
    std::vector<uint32_t> row(width);
    for (int y = 0; y < layout->height; ++y) ConvertDibPixels(DibRowLayout(*layout, y), bytes, row.data(), width);
    return 0;
}
