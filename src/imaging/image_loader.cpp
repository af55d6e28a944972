/*
 * Chooses a decoder from a buffer's first bytes and passes it the bytes and the preview box. A
 * file is mapped for the whole decode; a memory buffer is used directly.
 */
#include "imaging/image_loader.h"

#include <algorithm>

#include "imaging/bmp_reader.h"
#include "imaging/decoding.h"
#include "imaging/image_size.h"
#include "imaging/jpeg_decoder.h"
#include "imaging/mapped_file.h"
#include "imaging/png_codec.h"
#include "win32/errors.h"

namespace pixgrab {
namespace {

bool StartsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> signature) {
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

// The JPEG, PNG and BMP signatures differ in their first byte, so the order of the checks in
// SniffImageFormat cannot change the result.
constexpr uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};
constexpr uint8_t kBmpSignature[] = {'B', 'M'};

Picture Decode(std::span<const uint8_t> bytes, SIZE fitWithin) {
    switch (SniffImageFormat(bytes)) {
        case ImageFormat::kJpeg: return DecodeJpeg(bytes, fitWithin);
        case ImageFormat::kPng: return DecodePng(bytes, fitWithin);
        case ImageFormat::kBmp: return DecodeBmp(bytes, fitWithin);
        case ImageFormat::kUnknown: break;
    }
    ThrowNotAnImage();
}

}  // namespace

ImageFormat SniffImageFormat(std::span<const uint8_t> bytes) noexcept {
    if (StartsWith(bytes, kJpegSignature)) return ImageFormat::kJpeg;
    if (StartsWith(bytes, kPngSignature)) return ImageFormat::kPng;
    if (StartsWith(bytes, kBmpSignature)) return ImageFormat::kBmp;
    return ImageFormat::kUnknown;
}

Picture LoadPictureFile(const std::wstring& path, SIZE fitWithin) {
    // The span points into this mapping, so the mapping must outlive Decode. The returned Picture
    // has its own pixel memory, so the view can close on return.
    const MappedFile file(path);
    return Decode(file.bytes(), fitWithin);
}

Picture LoadPictureBytes(const void* bytes, size_t size, SIZE fitWithin) {
    // An empty buffer gets its own message here. For files, MappedFile catches emptiness before
    // this point.
    if (size == 0) throw Error(L"The image is empty");
    return Decode({static_cast<const uint8_t*>(bytes), size}, fitWithin);
}

}  // namespace pixgrab
