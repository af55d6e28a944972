// DIjpg.dll: BMP file in, JPEG file out.

#include "dijpg.h"

#include <windows.h>

#include "bmp_source.h"
#include "win32/handles.h"
#include "jpeg_encode.h"

namespace pixgrab::dijpg {
namespace {

// The whole source file, mapped read-only: the encoder reads the rows straight from the
// system's file cache.
struct MappedSource {
    UniqueFile file;
    UniqueKernelHandle mapping;
    UniqueMappedView view;
    uint64_t size = 0;

    const uint8_t* data() const noexcept { return static_cast<const uint8_t*>(view.get()); }
};

DIJpgResult MapSource(const wchar_t* path, MappedSource& source) {
    source.file.reset(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size{};
    if (!source.file || !::GetFileSizeEx(source.file.get(), &size)) return kDIJpgCannotReadSource;
    source.size = static_cast<uint64_t>(size.QuadPart);
    if (source.size == 0) return kDIJpgUnsupportedSource;  // an empty file cannot be mapped
    source.mapping.reset(::CreateFileMappingW(source.file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!source.mapping) return kDIJpgCannotReadSource;
    source.view.reset(::MapViewOfFile(source.mapping.get(), FILE_MAP_READ, 0, 0, 0));
    return source.view ? kDIJpgOk : kDIJpgCannotReadSource;
}

// A new file is made as new; only an existing one is replaced. Replacing (truncating) makes some
// file systems (ext4, under Wine) write the file out as soon as it is closed.
UniqueFile CreateDestination(const wchar_t* path) {
    constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN;
    UniqueFile file(::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, kFlags, nullptr));
    if (!file && ::GetLastError() == ERROR_FILE_EXISTS)
        file.reset(::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, kFlags, nullptr));
    return file;
}

int ClampQuality(int32_t quality) noexcept { return quality < 1 ? 1 : quality > 100 ? 100 : quality; }

DIJpgResult WriteJpg(const wchar_t* sourcePath, const wchar_t* destinationPath, int32_t quality,
                     int32_t progressive) {
    if (!sourcePath || !*sourcePath || !destinationPath || !*destinationPath) return kDIJpgInvalidArgument;

    MappedSource mapped;
    if (DIJpgResult result = MapSource(sourcePath, mapped); result != kDIJpgOk) return result;
    BmpSource bmp;
    // The source is checked in full before the destination is touched, so a bad source never
    // costs the file already at the destination.
    if (DIJpgResult result = ParseBmp(mapped.data(), mapped.size, bmp); result != kDIJpgOk) return result;

    UniqueFile destination = CreateDestination(destinationPath);
    if (!destination) return kDIJpgCannotCreateDestination;

    DIJpgResult result = EncodeJpeg(bmp, destination.get(), {ClampQuality(quality), progressive != 0});
    if (!::CloseHandle(destination.release()) && result == kDIJpgOk) result = kDIJpgCannotWriteDestination;
    if (result != kDIJpgOk) ::DeleteFileW(destinationPath);  // no half-written JPEG stays behind
    return result;
}

}  // namespace
}  // namespace pixgrab::dijpg

extern "C" int32_t __stdcall DIWriteJpg(const wchar_t* sourceBmp, const wchar_t* destination, int32_t quality,
                                        int32_t progressive) {
    // Nothing may unwind into the caller, which may not even be C++.
    try {
        return pixgrab::dijpg::WriteJpg(sourceBmp, destination, quality, progressive);
    } catch (...) {
        return kDIJpgEncodeFailed;
    }
}
