/*
 * Connects the PNG reader and writer to Picture. EncodePng compresses a picture's packed rows with
 * the screenshot settings. DecodePng checks the header's size before allocating and decodes rows
 * into PictureRows, which shrinks by the factor as rows arrive. An interlaced image that must
 * shrink goes through a full-size buffer first. In DecodePng and DecodeInterlacedShrunk,
 * std::bad_alloc becomes the no-memory error.
 */
#include "imaging/png_codec.h"

#include <algorithm>
#include <new>
#include <vector>

#include "imaging/decoding.h"
#include "imaging/png_reader.h"
#include "imaging/png_writer.h"
#include "win32/errors.h"

namespace pixgrab {
namespace {

[[noreturn]] void ThrowReadFailure(const PngReader& reader) {
    if (reader.failure() == PngFailure::kNoMemory) ThrowNoMemoryToRead();
    ThrowNotAnImage();
}

// Adam7 spreads every row over seven passes: the whole image is decoded first, then shrunk.
Picture DecodeInterlacedShrunk(PngReader& reader, const PngInfo& info, int factor) {
    // Plain memory rather than a Picture: only the shrunk result becomes one. DecodePng has
    // already checked the size, so width times height stays within the pixel limit.
    std::vector<uint32_t> full(static_cast<size_t>(info.width) * static_cast<size_t>(info.height));
    DirectRows rows(PixelView{full.data(), static_cast<size_t>(info.width), info.width, info.height});
    if (!reader.ReadRows(rows)) ThrowReadFailure(reader);
    PictureRows shrunk(info.width, info.height, factor, info.hasAlpha);
    RowSink& sink = shrunk.sink();
    // Rows are fed top first, one at a time, just as a direct decode would deliver them, so
    // PictureRows shrinks them the same way.
    for (int y = 0; y < info.height; ++y) {
        const uint32_t* source = full.data() + static_cast<size_t>(y) * static_cast<size_t>(info.width);
        std::copy(source, source + info.width, sink.Row(y));
        sink.RowDone(y);
    }
    return shrunk.Take(info.hasAlpha);
}

}  // namespace

std::vector<uint8_t> EncodePng(const Picture& picture) {
    std::vector<uint8_t> out;
    // The picture's width is the stride, since its rows are packed.
    if (!EncodePngRows(picture.pixels(), static_cast<size_t>(picture.width()), picture.width(), picture.height(),
                       picture.hasAlpha(), ScreenshotPngSettings(), out)) {
        throw Error(L"Not enough memory to compress the image");
    }
    return out;
}

Picture DecodePng(std::span<const uint8_t> bytes, SIZE fitWithin) {
    try {
        PngReader reader(bytes);
        PngInfo info;
        if (!reader.ReadInfo(info)) ThrowReadFailure(reader);
        CheckImageSize(info.width, info.height);
        const int factor = ShrinkFactorToCover(info.width, info.height, fitWithin.cx, fitWithin.cy);
        // Only a shrink needs the full-size detour; at factor 1 an interlaced image takes the
        // common path below.
        if (factor > 1 && info.interlaced) return DecodeInterlacedShrunk(reader, info, factor);
        PictureRows rows(info.width, info.height, factor, info.hasAlpha);
        if (!reader.ReadRows(rows.sink())) ThrowReadFailure(reader);
        return rows.Take(info.hasAlpha);
    } catch (const std::bad_alloc&) {
        ThrowNoMemoryToRead();
    }
}

}  // namespace pixgrab
