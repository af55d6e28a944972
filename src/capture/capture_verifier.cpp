#include "capture/capture_verifier.h"

#include <windows.h>

#include <cstring>

#include "imaging/jpeg_decoder.h"
#include "imaging/mapped_file.h"
#include "imaging/png_codec.h"
#include "win32/errors.h"

namespace pixgrab {
namespace {

[[noreturn]] void ThrowUnverified(const std::wstring& reason) {
    throw Error(L"The encoded file does not hold the capture: " + reason);
}

// Our BMP writer's own layout: 24-bit, bottom-up, rows padded to four bytes.
void VerifyBmp(const Picture& picture, std::span<const uint8_t> bytes) {
    BITMAPFILEHEADER fileHeader{};
    BITMAPINFOHEADER info{};
    if (bytes.size() < sizeof(fileHeader) + sizeof(info)) ThrowUnverified(L"it is too short");
    std::memcpy(&fileHeader, bytes.data(), sizeof(fileHeader));
    std::memcpy(&info, bytes.data() + sizeof(fileHeader), sizeof(info));
    if (fileHeader.bfType != 0x4D42 || info.biBitCount != 24 || info.biCompression != BI_RGB) {
        ThrowUnverified(L"it is not the bitmap that was written");
    }
    if (info.biWidth != picture.width() || info.biHeight != picture.height()) {
        ThrowUnverified(L"its size is not the capture's");
    }
    const size_t stride = (static_cast<size_t>(picture.width()) * 3 + 3) & ~size_t{3};
    if (fileHeader.bfOffBits > bytes.size() || bytes.size() - fileHeader.bfOffBits < stride * picture.height()) {
        ThrowUnverified(L"rows are missing");
    }
    for (int y = 0; y < picture.height(); ++y) {
        const uint8_t* row = bytes.data() + fileHeader.bfOffBits + stride * static_cast<size_t>(picture.height() - 1 - y);
        const uint32_t* expected = picture.row(y);
        for (int x = 0; x < picture.width(); ++x) {
            const uint32_t pixel = row[x * 3] | (row[x * 3 + 1] << 8) | (uint32_t{row[x * 3 + 2]} << 16);
            const uint32_t wanted = picture.hasAlpha() ? OverWhite(expected[x]) : expected[x] & 0xFFFFFFu;
            if (pixel != wanted) ThrowUnverified(L"its pixels differ from the capture's");
        }
    }
}

// Lossy: the size, and a stream that decodes to its end. Decoded at a small scale, which still reads
// every bit of the stream, so no second full-size picture is held.
void VerifyJpegEncoding(const Picture& picture, std::span<const uint8_t> bytes) {
    try {
        VerifyJpeg(bytes, picture.width(), picture.height());
    } catch (const Error& error) {
        ThrowUnverified(error.message());
    }
}

// Lossless: every pixel as it was captured, transparency included.
void VerifyPng(const Picture& picture, std::span<const uint8_t> bytes) {
    Picture decoded;
    try {
        decoded = DecodePng(bytes);
    } catch (const Error& error) {
        ThrowUnverified(error.message());
    }
    if (decoded.width() != picture.width() || decoded.height() != picture.height()) {
        ThrowUnverified(L"its size is not the capture's");
    }
    if (decoded.hasAlpha() != picture.hasAlpha()) ThrowUnverified(L"its transparency is not the capture's");
    const uint32_t mask = picture.hasAlpha() ? 0xFFFFFFFFu : 0x00FFFFFFu;
    for (int y = 0; y < picture.height(); ++y) {
        const uint32_t* got = decoded.row(y);
        const uint32_t* expected = picture.row(y);
        for (int x = 0; x < picture.width(); ++x) {
            if ((got[x] & mask) != (expected[x] & mask)) ThrowUnverified(L"its pixels differ from the capture's");
        }
    }
}

}  // namespace

void VerifyEncoding(const Picture& picture, std::span<const uint8_t> bytes, OutputFormat format) {
    switch (format) {
        case OutputFormat::Bmp: VerifyBmp(picture, bytes); break;
        case OutputFormat::Png: VerifyPng(picture, bytes); break;
        case OutputFormat::Jpeg: VerifyJpegEncoding(picture, bytes); break;
    }
}

void VerifyCaptureFile(const Picture& picture, const std::wstring& path, OutputFormat format) {
    const MappedFile file(path);
    VerifyEncoding(picture, file.bytes(), format);
}

}  // namespace pixgrab
