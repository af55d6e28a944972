// DIjpg.dll's reader of the bitmap file it is handed (jpeg/bmp_source.h). Whatever the file, a
// bitmap it accepts must have every row it promises inside the file: each row is read in full
// here, where the sanitizer sees a read past the input's end.

#include <cstddef>
#include <cstdint>

#include "bmp_source.h"
#include "targets/check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pixgrab::dijpg::BmpSource bmp;
    if (pixgrab::dijpg::ParseBmp(data, size, bmp) != kDIJpgOk) return 0;
    FUZZ_CHECK(bmp.width > 0 && bmp.height > 0);
    FUZZ_CHECK(bmp.bytesPerPixel == 3 || bmp.bytesPerPixel == 4);
    FUZZ_CHECK(bmp.stride >= static_cast<size_t>(bmp.width) * bmp.bytesPerPixel && bmp.stride % 4 == 0);
    const size_t rowBytes = static_cast<size_t>(bmp.width) * bmp.bytesPerPixel;
    unsigned sum = 0;
    for (int y = 0; y < bmp.height; ++y) {
        const uint8_t* row = bmp.Row(y);
        FUZZ_CHECK(row >= data && row + rowBytes <= data + size);
        for (size_t i = 0; i < rowBytes; ++i) sum += row[i];  // what the encoder reads of the row
    }
    return static_cast<int>(sum & 0);
}
