#include "jpeg_encode.h"

#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace pixgrab::dijpg {
namespace {

// libjpeg reports a fatal error by calling error_exit, whose default ends the process. Ours jumps
// back to EncodeJpeg instead. GCC's built-in jump is used because the C runtime's longjmp on
// 64-bit MinGW unwinds through SEH and is not dependable across libjpeg's frames; nothing with a
// destructor lives between the two ends of the jump.
struct ErrorManager {
    jpeg_error_mgr pub;
    void* jump[5];
};

[[noreturn]] void JumpOnError(j_common_ptr cinfo) {
    __builtin_longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}  // warnings have no console to go to

// Compressed bytes gathered in a large buffer and written to the file a buffer at a time.
constexpr size_t kOutputBufferSize = 256 * 1024;

struct FileDestination {
    jpeg_destination_mgr pub;
    HANDLE file;
    JOCTET* buffer;
    bool writeFailed;
};

FileDestination* DestinationOf(j_compress_ptr cinfo) {
    return reinterpret_cast<FileDestination*>(cinfo->dest);
}

void WriteOrFail(j_compress_ptr cinfo, size_t count) {
    FileDestination* dest = DestinationOf(cinfo);
    DWORD written = 0;
    if (count == 0) return;
    if (!::WriteFile(dest->file, dest->buffer, static_cast<DWORD>(count), &written, nullptr) || written != count) {
        dest->writeFailed = true;
        ERREXIT(cinfo, JERR_FILE_WRITE);
    }
}

void InitDestination(j_compress_ptr cinfo) {
    FileDestination* dest = DestinationOf(cinfo);
    dest->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_large)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kOutputBufferSize));
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kOutputBufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    FileDestination* dest = DestinationOf(cinfo);
    WriteOrFail(cinfo, kOutputBufferSize);  // libjpeg asks for the whole buffer, whatever free_in_buffer says
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kOutputBufferSize;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    WriteOrFail(cinfo, kOutputBufferSize - DestinationOf(cinfo)->pub.free_in_buffer);
}

UINT16 DotsPerInch(uint32_t pixelsPerMeter) {
    const uint64_t dpi = (static_cast<uint64_t>(pixelsPerMeter) * 254 + 5000) / 10000;
    return static_cast<UINT16>(dpi > 65535 ? 65535 : dpi);
}

void Configure(jpeg_compress_struct& cinfo, const BmpSource& source, const EncodeSettings& settings) {
    cinfo.image_width = static_cast<JDIMENSION>(source.width);
    cinfo.image_height = static_cast<JDIMENSION>(source.height);
    // The BMP's own byte order goes in as it is; libjpeg-turbo converts it with SIMD.
    cinfo.input_components = source.bytesPerPixel;
    cinfo.in_color_space = source.bytesPerPixel == 3 ? JCS_EXT_BGR : JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, settings.quality, TRUE);
    if (settings.progressive) jpeg_simple_progression(&cinfo);
    if (source.xPixelsPerMeter != 0 && source.yPixelsPerMeter != 0) {
        cinfo.density_unit = 1;  // dots per inch, so viewers print at the bitmap's size
        cinfo.X_density = DotsPerInch(source.xPixelsPerMeter);
        cinfo.Y_density = DotsPerInch(source.yPixelsPerMeter);
    }
}

}  // namespace

DIJpgResult EncodeJpeg(const BmpSource& source, HANDLE destination, const EncodeSettings& settings) noexcept {
    jpeg_compress_struct cinfo{};
    ErrorManager errors{};
    FileDestination dest{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpOnError;
    errors.pub.output_message = IgnoreMessage;
    if (__builtin_setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        return dest.writeFailed ? kDIJpgCannotWriteDestination : kDIJpgEncodeFailed;
    }

    jpeg_create_compress(&cinfo);
    dest.pub.init_destination = InitDestination;
    dest.pub.empty_output_buffer = EmptyOutputBuffer;
    dest.pub.term_destination = TermDestination;
    dest.file = destination;
    cinfo.dest = &dest.pub;
    Configure(cinfo, source, settings);

    jpeg_start_compress(&cinfo, TRUE);
    // The rows are handed over where they lie in the file, a batch at a time: no copy of the image.
    constexpr int kBatch = 32;
    JSAMPROW rows[kBatch];
    while (cinfo.next_scanline < cinfo.image_height) {
        const int first = static_cast<int>(cinfo.next_scanline);
        const int count = source.height - first < kBatch ? source.height - first : kBatch;
        for (int i = 0; i < count; ++i) rows[i] = const_cast<JSAMPROW>(source.Row(first + i));
        jpeg_write_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count));
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return kDIJpgOk;
}

}  // namespace pixgrab::dijpg
