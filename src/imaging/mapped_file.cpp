#include "imaging/mapped_file.h"

#include "win32/errors.h"

namespace pixgrab {
namespace {

bool IsMissing(DWORD code) {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME ||
           code == ERROR_BAD_NETPATH;
}

}  // namespace

MappedFile::MappedFile(const std::wstring& path) {
    // Opened by us rather than by a decoder, so "gone", "locked" and "empty" are told apart from
    // "damaged".
    const UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        const DWORD code = ::GetLastError();
        if (IsMissing(code)) throw Error(L"The file was not found", code);
        ThrowWin32Error(L"The file cannot be opened", code);
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) ThrowLastError(L"The file cannot be opened");
    if (size.QuadPart == 0) throw Error(L"The file is empty");
    // Of the size just read: a read-only mapping larger than the file fails, so a file cut shorter
    // in between cannot leave the view reaching past its end. The mapping lives as long as its
    // view; both handles can go now.
    const UniqueKernelHandle mapping(::CreateFileMappingW(file.get(), nullptr, PAGE_READONLY,
                                                          static_cast<DWORD>(size.QuadPart >> 32),
                                                          static_cast<DWORD>(size.QuadPart), nullptr));
    if (!mapping) ThrowLastError(L"The file cannot be opened");
    view_.reset(::MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(size.QuadPart)));
    if (!view_) ThrowLastError(L"The file cannot be opened");
    size_ = static_cast<size_t>(size.QuadPart);
}

}  // namespace pixgrab
