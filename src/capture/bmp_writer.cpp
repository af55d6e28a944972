#include "capture/bmp_writer.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "forms/errors.h"
#include "forms/handles.h"

namespace pixgrab {
namespace {

constexpr uint32_t kHeadersSize = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
constexpr LONG k72DotsPerInch = 2835;  // pixels per meter
// Rows are converted into a buffer of about this size and written with one call each: large
// enough that the calls cost nothing, small enough that the bytes are still in the CPU's cache
// when the system copies them out.
constexpr size_t kChunkSize = 512 * 1024;

size_t RowBytes(int width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }

void PutHeaders(uint8_t* out, const Picture& picture, uint32_t imageSize) {
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfSize = kHeadersSize + imageSize;
    file.bfOffBits = kHeadersSize;
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = picture.width();
    info.biHeight = picture.height();  // positive: bottom-up
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = imageSize;
    info.biXPelsPerMeter = k72DotsPerInch;
    info.biYPelsPerMeter = k72DotsPerInch;
    std::memcpy(out, &file, sizeof file);
    std::memcpy(out + sizeof file, &info, sizeof info);
}

// 0x00RRGGBB pixels to B, G, R bytes, four pixels (three words) at a time.
void PackRow(const uint32_t* in, int width, uint8_t* out, size_t rowBytes) {
    int x = 0;
    for (; x + 4 <= width; x += 4, in += 4, out += 12) {
        const uint32_t words[3] = {(in[0] & 0xFFFFFF) | (in[1] << 24), ((in[1] >> 8) & 0xFFFF) | (in[2] << 16),
                                   ((in[2] >> 16) & 0xFF) | (in[3] << 8)};
        std::memcpy(out, words, sizeof words);
    }
    for (; x < width; ++x, ++in, out += 3) {
        out[0] = static_cast<uint8_t>(*in);
        out[1] = static_cast<uint8_t>(*in >> 8);
        out[2] = static_cast<uint8_t>(*in >> 16);
    }
    const size_t padding = rowBytes - static_cast<size_t>(width) * 3;
    std::memset(out, 0, padding);
}

[[noreturn]] void Fail(const std::wstring& path, DWORD code) {
    ThrowWin32Error(L"Cannot write the image file \"" + path + L"\"", code);
}

// Writes the whole file; returns 0 or the system's error code.
DWORD WriteContents(HANDLE file, const Picture& picture, uint32_t imageSize, bool flush) {
    const size_t rowBytes = RowBytes(picture.width());
    const int rowsPerChunk = static_cast<int>(std::max<size_t>(1, kChunkSize / rowBytes));
    const size_t bufferSize = kHeadersSize + rowBytes * static_cast<size_t>(std::min(rowsPerChunk, picture.height()));
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[bufferSize]);
    if (!buffer) return ERROR_NOT_ENOUGH_MEMORY;

    PutHeaders(buffer.get(), picture, imageSize);
    size_t used = kHeadersSize;
    // The file holds the bottom row first.
    for (int y = picture.height() - 1; y >= 0;) {
        const int count = std::min(rowsPerChunk, y + 1);
        for (int i = 0; i < count; ++i, --y, used += rowBytes)
            PackRow(picture.row(y), picture.width(), buffer.get() + used, rowBytes);
        DWORD written = 0;
        if (!::WriteFile(file, buffer.get(), static_cast<DWORD>(used), &written, nullptr)) return ::GetLastError();
        if (written != used) return ERROR_WRITE_FAULT;
        used = 0;
    }
    if (flush && !::FlushFileBuffers(file)) return ::GetLastError();
    return 0;
}

void WriteBmpFile(const Picture& picture, const std::wstring& path, bool scratch) {
    if (picture.empty()) throw Error(L"There is no image to write to \"" + path + L"\"");
    const uint64_t imageSize = uint64_t{RowBytes(picture.width())} * static_cast<uint64_t>(picture.height());
    if (imageSize > UINT32_MAX - kHeadersSize) Fail(path, ERROR_FILE_TOO_LARGE);

    const DWORD attributes = (scratch ? FILE_ATTRIBUTE_TEMPORARY : FILE_ATTRIBUTE_NORMAL) | FILE_FLAG_SEQUENTIAL_SCAN;
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr));
    if (!file) Fail(path, ::GetLastError());  // nothing of ours there to remove

    DWORD error = WriteContents(file.get(), picture, static_cast<uint32_t>(imageSize), !scratch);
    if (!::CloseHandle(file.release()) && error == 0) error = ::GetLastError();
    if (error != 0) {
        ::DeleteFileW(path.c_str());  // a half-written bitmap is worse than none
        Fail(path, error);
    }
}

}  // namespace

void WriteBmp(const Picture& picture, const std::wstring& path) { WriteBmpFile(picture, path, false); }

void WriteScratchBmp(const Picture& picture, const std::wstring& path) { WriteBmpFile(picture, path, true); }

}  // namespace pixgrab
