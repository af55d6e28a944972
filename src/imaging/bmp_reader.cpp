/*
 * Decodes a BMP into a Picture, shrinking it by a whole-number factor chosen so the result still
 * covers fitWithin. The header's claimed size is checked first, then the layout is parsed. At
 * factor 1, pixels convert straight into the picture; otherwise they go row by row through the
 * PictureRows sink. Allocation failure becomes the program's no-memory-to-read error.
 */
#include "imaging/bmp_reader.h"

#include <new>
#include <optional>
#include <string>

#include "imaging/decoding.h"
#include "imaging/dib_format.h"

namespace pixgrab {
namespace {

// Returns whether any row reported alpha; the |= keeps the result true once a row sets it, and
// RowDone follows each row.
bool ConvertRowByRow(const DibLayout& layout, std::span<const uint8_t> bytes, RowSink& sink) {
    bool alpha = false;
    for (int y = 0; y < layout.height; ++y) {
        alpha |= ConvertDibPixels(DibRowLayout(layout, y), bytes, sink.Row(y), static_cast<size_t>(layout.width));
        sink.RowDone(y);
    }
    return alpha;
}

}  // namespace

Picture DecodeBmp(std::span<const uint8_t> bytes, SIZE fitWithin) {
    try {
        // The claimed dimensions are checked before any layout parsing or pixel allocation.
        if (const auto claimed = ReadBmpFileSize(bytes)) CheckImageSize(claimed->first, claimed->second);
        std::wstring reason;
        const std::optional<DibLayout> layout = ReadBmpFileLayout(bytes, reason);
        if (!layout) ThrowNotAnImage();
        const int width = layout->width, height = layout->height;
        const int factor = ShrinkFactorToCover(width, height, fitWithin.cx, fitWithin.cy);
        // The last argument tells whether the layout carries an alpha mask.
        PictureRows rows(width, height, factor, layout->alphaMask != 0);
        const bool alpha = factor == 1
                               ? ConvertDibPixels(*layout, bytes, rows.picture().pixels(), static_cast<size_t>(width))
                               : ConvertRowByRow(*layout, bytes, rows.sink());
        return rows.Take(alpha);
    } catch (const std::bad_alloc&) {
        // Only bad_alloc raised inside the try is turned into this error; other exceptions pass
        // through unchanged.
        ThrowNoMemoryToRead();
    }
}

}  // namespace pixgrab
