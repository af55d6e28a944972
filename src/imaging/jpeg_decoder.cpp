/*
 * Takes JpegReader through its steps (header, start at a scale, rows) and turns its failure values
 * into user-readable errors. DecodeJpeg checks the claimed size before any pixel memory is taken,
 * lets libjpeg do the coarse scaling, and lets PictureRows do any further shrinking. VerifyJpeg
 * decodes at 1/8 into a single reused row and also refuses any warning. In both, std::bad_alloc
 * becomes the no-memory error.
 */
#include "imaging/jpeg_decoder.h"

#include <new>
#include <vector>

#include "imaging/decoding.h"
#include "imaging/jpeg_rows.h"
#include "imaging/mapped_file.h"
#include "win32/errors.h"

namespace pixgrab {
namespace {

// kNotJpeg and kDamaged both read as "not an image"; only kNoMemory gets its own message.
[[noreturn]] void ThrowReadFailure(const JpegReader& reader) {
    if (reader.failure() == JpegFailure::kNoMemory) ThrowNoMemoryToRead();
    ThrowNotAnImage();
}

// Rows that are read and dropped: the check needs the decoding, not the pixels.
class DroppedRows final : public RowSink {
public:
    // Hands out the same buffer for every y, so each decoded row overwrites the one before.
    explicit DroppedRows(int width) : row_(static_cast<size_t>(width)) {}
    uint32_t* Row(int) noexcept override { return row_.data(); }
    void RowDone(int) noexcept override {}

private:
    std::vector<uint32_t> row_;
};

}  // namespace

Picture DecodeJpeg(std::span<const uint8_t> bytes, SIZE fitWithin) {
    try {
        JpegReader reader(bytes);
        JpegInfo info;
        if (!reader.ReadInfo(info)) ThrowReadFailure(reader);
        // Checked against the full image's size, before Start makes libjpeg allocate for the
        // output.
        CheckImageSize(info.width, info.height);
        int width = 0, height = 0;
        if (!reader.Start(JpegScaleToCover(info.width, info.height, fitWithin.cx, fitWithin.cy), width, height))
            ThrowReadFailure(reader);
        // The whole factor still left after libjpeg's scale, measured on the scaled size. It is
        // above 1 only when even 1/8 is far larger than the box.
        PictureRows rows(width, height, ShrinkFactorToCover(width, height, fitWithin.cx, fitWithin.cy), false);
        if (!reader.ReadRows(rows.sink())) ThrowReadFailure(reader);
        return rows.Take(false);
    } catch (const std::bad_alloc&) {
        ThrowNoMemoryToRead();
    }
}

void VerifyJpeg(std::span<const uint8_t> bytes, int expectedWidth, int expectedHeight) {
    try {
        JpegReader reader(bytes);
        JpegInfo info;
        if (!reader.ReadInfo(info)) ThrowReadFailure(reader);
        // The exact size is checked before any decoding, so a wrong-sized file fails without
        // reading its data.
        if (info.width != expectedWidth || info.height != expectedHeight) {
            throw Error(L"The image is " + std::to_wstring(info.width) + L" x " + std::to_wstring(info.height) +
                        L" pixels instead of " + std::to_wstring(expectedWidth) + L" x " +
                        std::to_wstring(expectedHeight));
        }
        int width = 0, height = 0;
        if (!reader.Start(8, width, height)) ThrowReadFailure(reader);
        DroppedRows rows(width);
        if (!reader.ReadRows(rows)) ThrowReadFailure(reader);
        // A warning means libjpeg worked around damage. A preview would accept that; a file just
        // written must have none.
        if (reader.warnings() != 0) ThrowNotAnImage();
    } catch (const std::bad_alloc&) {
        ThrowNoMemoryToRead();
    }
}

void VerifyJpegFile(const std::wstring& path, int expectedWidth, int expectedHeight) {
    const MappedFile file(path);
    VerifyJpeg(file.bytes(), expectedWidth, expectedHeight);
}

}  // namespace pixgrab
