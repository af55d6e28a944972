#include "imaging/bmp_writer.h"

#include <windows.h>

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "win32/errors.h"
#include "win32/handles.h"

namespace pixgrab {
namespace {

constexpr uint32_t kHeadersSize = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
constexpr LONG k72DotsPerInch = 2835;  // pixels per meter
// Rows are converted into a buffer of about this size and written with one call each: large
// enough that the calls cost nothing, small enough that the bytes are still in the CPU's cache
// when the system copies them out.
constexpr size_t kChunkSize = 256 * 1024;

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
void PackPixelsPlain(const uint32_t* in, int count, uint8_t* out) {
    int x = 0;
    for (; x + 4 <= count; x += 4, in += 4, out += 12) {
        const uint32_t words[3] = {(in[0] & 0xFFFFFF) | (in[1] << 24), ((in[1] >> 8) & 0xFFFF) | (in[2] << 16),
                                   ((in[2] >> 16) & 0xFF) | (in[3] << 8)};
        std::memcpy(out, words, sizeof words);
    }
    for (; x < count; ++x, ++in, out += 3) {
        out[0] = static_cast<uint8_t>(*in);
        out[1] = static_cast<uint8_t>(*in >> 8);
        out[2] = static_cast<uint8_t>(*in >> 16);
    }
}

// The same with byte shuffles, sixteen pixels at a time: the conversion then costs less than the
// system's copy of the bytes into the file.
__attribute__((target("ssse3"))) void PackPixelsSsse3(const uint32_t* in, int count, uint8_t* out) {
    const __m128i drop = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    for (; x + 16 <= count; x += 16, in += 16, out += 48) {
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), drop);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4)), drop);
        const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8)), drop);
        const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 12)), drop);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(a, _mm_slli_si128(b, 12)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
    }
    PackPixelsPlain(in, count - x, out);
}

using PackPixelsFn = void (*)(const uint32_t*, int, uint8_t*);

PackPixelsFn ChoosePacker() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") ? PackPixelsSsse3 : PackPixelsPlain;
}

PackPixelsFn Packer() {
    static const PackPixelsFn pack = ChoosePacker();
    return pack;
}

// Row y of the picture as the file holds it: B, G, R, padded. A transparent picture is laid over
// white first, through `flattened`, a row's worth of room the caller keeps.
void PackRow(const Picture& picture, int y, uint8_t* out, size_t rowBytes, std::vector<uint32_t>& flattened) {
    const uint32_t* in = picture.row(y);
    if (picture.hasAlpha()) {
        flattened.resize(static_cast<size_t>(picture.width()));
        for (int x = 0; x < picture.width(); ++x) flattened[static_cast<size_t>(x)] = OverWhite(in[x]);
        in = flattened.data();
    }
    Packer()(in, picture.width(), out);
    const size_t used = static_cast<size_t>(picture.width()) * 3;
    std::memset(out + used, 0, rowBytes - used);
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
    std::vector<uint32_t> flattened;
    // The file holds the bottom row first.
    for (int y = picture.height() - 1; y >= 0;) {
        const int count = std::min(rowsPerChunk, y + 1);
        for (int i = 0; i < count; ++i, --y, used += rowBytes)
            PackRow(picture, y, buffer.get() + used, rowBytes, flattened);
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

    // A scratch file is usually the empty file TempFile just made. It is opened as it is, not
    // re-created: truncating a file makes some file systems (ext4 under Wine) write it out on
    // close, and deleting it then costs more than writing it.
    const DWORD disposition = scratch ? OPEN_ALWAYS : CREATE_ALWAYS;
    const DWORD attributes = (scratch ? FILE_ATTRIBUTE_TEMPORARY : FILE_ATTRIBUTE_NORMAL) | FILE_FLAG_SEQUENTIAL_SCAN;
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, attributes, nullptr));
    if (!file) Fail(path, ::GetLastError());  // nothing of ours there to remove

    LARGE_INTEGER earlier{};
    DWORD error = ::GetFileSizeEx(file.get(), &earlier) ? 0 : ::GetLastError();
    if (error == 0) error = WriteContents(file.get(), picture, static_cast<uint32_t>(imageSize), !scratch);
    // An earlier, longer file keeps no tail beyond the bitmap.
    if (error == 0 && static_cast<uint64_t>(earlier.QuadPart) > kHeadersSize + imageSize && !::SetEndOfFile(file.get()))
        error = ::GetLastError();
    if (!::CloseHandle(file.release()) && error == 0) error = ::GetLastError();
    if (error != 0) {
        ::DeleteFileW(path.c_str());  // a half-written bitmap is worse than none
        Fail(path, error);
    }
}

}  // namespace

void WriteBmp(const Picture& picture, const std::wstring& path) { WriteBmpFile(picture, path, false); }

std::vector<uint8_t> EncodeBmp(const Picture& picture) {
    if (picture.empty()) throw Error(L"There is no image to encode");
    const size_t rowBytes = RowBytes(picture.width());
    const uint64_t imageSize = uint64_t{rowBytes} * static_cast<uint64_t>(picture.height());
    if (imageSize > UINT32_MAX - kHeadersSize) throw Error(L"The image is too large for a bitmap file", ERROR_FILE_TOO_LARGE);
    std::vector<uint8_t> bytes(kHeadersSize + static_cast<size_t>(imageSize));
    PutHeaders(bytes.data(), picture, static_cast<uint32_t>(imageSize));
    std::vector<uint32_t> flattened;
    uint8_t* out = bytes.data() + kHeadersSize;
    for (int y = picture.height() - 1; y >= 0; --y, out += rowBytes) PackRow(picture, y, out, rowBytes, flattened);
    return bytes;
}

void WriteScratchBmp(const Picture& picture, const std::wstring& path) { WriteBmpFile(picture, path, true); }

}  // namespace pixgrab
