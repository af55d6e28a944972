/*
 * Returns the byte size the test support's JPEG encoder reports, with the flag choosing
 * progressive or baseline.
 */
#include "memory_jpeg.h"

#include "support/image_files.h"

namespace pixgrab::bench {

size_t CompressInMemory(const Picture& picture, int quality, bool progressive) {
    return testing::JpegSize(picture, quality, progressive ? testing::JpegKind::kProgressive : testing::JpegKind::kBaseline);
}

}  // namespace pixgrab::bench
