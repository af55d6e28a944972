/*
 * Reads BMP and JPEG files independently of the program, and makes reference JPEGs. ReadBmpBytes
 * checks each header field before unpacking the rows into 0x00RRGGBB pixels. ReadJpegBytes runs
 * Decode, where a libjpeg error jumps back through JpegErrors, so a broken file becomes a
 * std::runtime_error carrying libjpeg's message. WithJpeg encodes into libjpeg's own buffer,
 * aborting on any error, and lends that buffer to a callback. MakeJpeg copies the buffer, and
 * JpegSize only measures it.
 */
#include "support/image_files.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>

#include "support/files.h"

namespace pixgrab::testing {
namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// Casting through uint8_t keeps bytes of 0x80 and above from turning negative, as a signed char
// would.
uint8_t Byte(const std::string& bytes, size_t offset) { return static_cast<uint8_t>(bytes[offset]); }

template <typename T>
T Field(const std::string& bytes, size_t offset) {
    T value;
    // memcpy reads a field at any offset, aligned or not, in the machine's byte order.
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

struct JpegErrors {
    // pub must be first: libjpeg is handed &pub as cinfo->err, and JumpOnError casts that pointer
    // back to the whole struct.
    jpeg_error_mgr pub;
    // Five words, the buffer that __builtin_setjmp uses.
    void* jump[5];
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JumpOnError(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    __builtin_longjmp(errors->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

[[noreturn]] void AbortOnError(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    std::fprintf(stderr, "libjpeg while making a JPEG: %s\n", message);
    std::abort();
}

// Only plain data lives in this frame, so libjpeg's error jump skips no destructor.
bool Decode(const std::string& bytes, JpegFile& out, JpegErrors& errors) {
    jpeg_decompress_struct cinfo{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpOnError;
    errors.pub.output_message = IgnoreMessage;
    // Returns 0 on the first call and nonzero when JumpOnError lands here; the half-built
    // decompressor is then destroyed and failure reported.
    if (__builtin_setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    out.components = cinfo.num_components;
    out.progressive = cinfo.progressive_mode != 0;
    out.densityUnit = cinfo.density_unit;
    out.xDensity = cinfo.X_density;
    out.yDensity = cinfo.Y_density;
    cinfo.out_color_space = JCS_EXT_BGRX;  // one uint32_t per pixel, as the program holds them
    jpeg_start_decompress(&cinfo);
    out.image.width = static_cast<int>(cinfo.output_width);
    out.image.height = static_cast<int>(cinfo.output_height);
    out.image.pixels.resize(size_t{cinfo.output_width} * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row =
            reinterpret_cast<JSAMPROW>(out.image.pixels.data() + size_t{cinfo.output_scanline} * cinfo.output_width);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

}  // namespace

BmpFile ReadBmpFile(const std::wstring& path) { return ReadBmpBytes(ReadFileBytes(path)); }

BmpFile ReadBmpBytes(const std::string& bytes) {
    // 54 bytes are the 14-byte file header plus the smallest 40-byte info header, which hold every
    // fixed field read below.
    if (bytes.size() < 54) Fail("BMP shorter than its headers");
    if (bytes[0] != 'B' || bytes[1] != 'M') Fail("BMP signature is not BM");
    if (Field<uint32_t>(bytes, 2) != bytes.size()) Fail("BMP bfSize is not the file's size");
    if (Field<uint32_t>(bytes, 6) != 0) Fail("BMP reserved fields are not zero");
    const uint32_t offset = Field<uint32_t>(bytes, 10);
    const uint32_t infoSize = Field<uint32_t>(bytes, 14);
    // The 64-bit sum keeps a huge infoSize from wrapping around and passing.
    if (infoSize < 40 || 14 + uint64_t{infoSize} > bytes.size()) Fail("BMP info header size is wrong");
    // Pixels may not start inside the headers or past the end; offset ≤ size also keeps
    // bytes.size() − offset below from wrapping.
    if (offset < 14 + infoSize || offset > bytes.size()) Fail("BMP pixel offset is outside the file");

    BmpFile bmp;
    const int32_t width = Field<int32_t>(bytes, 18);
    const int32_t height = Field<int32_t>(bytes, 22);
    if (Field<uint16_t>(bytes, 26) != 1) Fail("BMP planes is not 1");
    bmp.bitCount = Field<uint16_t>(bytes, 28);
    if (bmp.bitCount != 24 && bmp.bitCount != 32) Fail("BMP depth is not 24 or 32 bits");
    if (Field<uint32_t>(bytes, 30) != BI_RGB) Fail("BMP is compressed");
    bmp.imageSize = Field<uint32_t>(bytes, 34);
    bmp.xPixelsPerMeter = Field<int32_t>(bytes, 38);
    bmp.yPixelsPerMeter = Field<int32_t>(bytes, 42);
    if (width <= 0 || height == 0 || width > 65536 || height > 65536 || height < -65536) Fail("BMP size is wrong");

    bmp.topDown = height < 0;
    bmp.image.width = width;
    bmp.image.height = bmp.topDown ? -height : height;
    const size_t bytesPerPixel = bmp.bitCount / 8;
    // Rows pad to multiples of 4 bytes: 3 pixels at 24 bits are 9 bytes, stored as 12.
    const size_t stride = (width * bytesPerPixel + 3) & ~size_t{3};
    const size_t dataSize = stride * bmp.image.height;
    // A zero biSizeImage is accepted; any other value must match the rows exactly.
    if (bmp.imageSize != 0 && bmp.imageSize != dataSize) Fail("BMP biSizeImage disagrees with its rows");
    if (bytes.size() - offset < dataSize) Fail("BMP rows run past the end of the file");

    const auto* rows = reinterpret_cast<const uint8_t*>(bytes.data()) + offset;
    bmp.image.pixels.resize(size_t{static_cast<size_t>(width)} * bmp.image.height);
    for (int y = 0; y < bmp.image.height; ++y) {
        // A bottom-up file stores the last row first: with height 4, picture row 0 comes from
        // stored row 3.
        const int stored = bmp.topDown ? y : bmp.image.height - 1 - y;
        const uint8_t* in = rows + stride * stored;
        for (int x = 0; x < width; ++x, in += bytesPerPixel)
            bmp.image.pixels[size_t{static_cast<size_t>(y)} * width + x] = in[0] | (in[1] << 8) | (in[2] << 16);
    }
    return bmp;
}

JpegFile ReadJpegFile(const std::wstring& path) { return ReadJpegBytes(ReadFileBytes(path)); }

JpegFile ReadJpegBytes(const std::string& bytes) {
    JpegFile jpeg;
    JpegErrors errors{};
    if (!Decode(bytes, jpeg, errors)) Fail(std::string("not a valid JPEG: ") + errors.message);
    for (uint32_t& pixel : jpeg.image.pixels) pixel &= 0xFFFFFF;  // libjpeg fills the X byte
    return jpeg;
}

namespace {

// Encodes into libjpeg's own buffer and hands it to `take` before freeing it.
template <typename Take>
auto WithJpeg(const Picture& picture, int quality, JpegKind kind, Take take) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    errors.error_exit = AbortOnError;
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(picture.width());
    cinfo.image_height = static_cast<JDIMENSION>(picture.height());
    cinfo.input_components = 4;
    // For kCmyk, each pixel's four bytes pass as C, M, Y, K; otherwise they pass as BGRX with X
    // unused.
    cinfo.in_color_space = kind == JpegKind::kCmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    // This must follow jpeg_set_defaults, which would otherwise reset the colour space.
    if (kind == JpegKind::kGrey) jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    if (kind == JpegKind::kProgressive) jpeg_simple_progression(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(picture.row(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    auto result = take(buffer, static_cast<size_t>(size));
    // The buffer was allocated by jpeg_mem_dest and is released with free only after take has used
    // it.
    std::free(buffer);
    return result;
}

}  // namespace

std::vector<uint8_t> MakeJpeg(const Picture& picture, int quality, JpegKind kind) {
    return WithJpeg(picture, quality, kind,
                    [](const uint8_t* bytes, size_t size) { return std::vector<uint8_t>(bytes, bytes + size); });
}

size_t JpegSize(const Picture& picture, int quality, JpegKind kind) {
    return WithJpeg(picture, quality, kind, [](const uint8_t*, size_t size) { return size; });
}

std::vector<uint8_t> JpegHeaderMarkers(const std::string& bytes) {
    if (bytes.size() < 2 || Byte(bytes, 0) != 0xFF || Byte(bytes, 1) != 0xD8) Fail("JPEG does not start with SOI");
    std::vector<uint8_t> markers{0xD8};
    size_t at = 2;
    while (true) {
        // Four bytes are needed: 0xFF, the marker and the two-byte length.
        if (at + 4 > bytes.size() || Byte(bytes, at) != 0xFF) Fail("JPEG segment structure is broken");
        const uint8_t marker = Byte(bytes, at + 1);
        markers.push_back(marker);
        if (marker == 0xDA) return markers;  // entropy-coded data follows the first scan header
        // The length is big-endian and counts its own two bytes but not the marker: a segment at 2
        // with length 16 puts the next marker at 2 + 2 + 16 = 20.
        const size_t length = (size_t{Byte(bytes, at + 2)} << 8) | Byte(bytes, at + 3);
        if (length < 2) Fail("JPEG segment length is wrong");
        at += 2 + length;
    }
}

}  // namespace pixgrab::testing
