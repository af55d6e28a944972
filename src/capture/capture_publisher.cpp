#include "capture/capture_publisher.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <cwchar>
#include <vector>

#include "capture/capture_files.h"
#include "win32/errors.h"
#include "win32/handles.h"
#include "win32/paths.h"
#include "win32/product.h"

namespace pixgrab {
namespace {

constexpr wchar_t kTempPrefix[] = L"~" PIXGRAB_WIDEN(PIXGRAB_EXECUTABLE) L"-";
constexpr wchar_t kTempExtension[] = L".tmp";
constexpr size_t kReadBackChunk = 1 << 20;

std::wstring TempName() {
    static std::atomic<unsigned> counter{0};
    return std::wstring(kTempPrefix) + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) +
           kTempExtension;
}

[[noreturn]] void Fail(const std::wstring& path, DWORD code) {
    ThrowWin32Error(L"Cannot write the image file \"" + path + L"\"", code);
}

// Writes the bytes, flushes them to the disk and reads them back through the same handle.
void WriteAndReadBack(HANDLE file, std::span<const uint8_t> bytes, const std::wstring& path) {
    for (size_t at = 0; at < bytes.size();) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - at, 64u << 20));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data() + at, chunk, &written, nullptr)) Fail(path, ::GetLastError());
        if (written != chunk) Fail(path, ERROR_WRITE_FAULT);
        at += chunk;
    }
    if (!::FlushFileBuffers(file)) Fail(path, ::GetLastError());

    LARGE_INTEGER start{};
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) Fail(path, ::GetLastError());
    std::vector<uint8_t> chunk(std::min(bytes.size(), kReadBackChunk));
    for (size_t at = 0; at < bytes.size();) {
        DWORD read = 0;
        const DWORD want = static_cast<DWORD>(std::min(bytes.size() - at, chunk.size()));
        if (!::ReadFile(file, chunk.data(), want, &read, nullptr)) Fail(path, ::GetLastError());
        if (read != want || std::memcmp(chunk.data(), bytes.data() + at, want) != 0)
            throw Error(L"The saved file " + path + L" does not read back as it was written");
        at += want;
    }
    DWORD extra = 0;
    uint8_t probe;
    if (::ReadFile(file, &probe, 1, &extra, nullptr) && extra != 0)
        throw Error(L"The saved file " + path + L" is longer than what was written");
}

bool IsNameTaken(DWORD code) { return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS; }

bool HardLinksUnsupported(DWORD code) {
    return code == ERROR_NOT_SUPPORTED || code == ERROR_INVALID_FUNCTION || code == ERROR_CALL_NOT_IMPLEMENTED ||
           code == ERROR_NOT_SAME_DEVICE;
}

// Gives the finished file its name without ever replacing one: a second name made by a hard link,
// which the file system refuses atomically when the name exists; where links are not supported, a
// rename that does not replace. False when the name is taken.
bool GiveName(const std::wstring& temp, const std::wstring& name) {
    if (::CreateHardLinkW(name.c_str(), temp.c_str(), nullptr)) return true;
    DWORD code = ::GetLastError();
    if (IsNameTaken(code)) return false;
    if (HardLinksUnsupported(code) || code == ERROR_ACCESS_DENIED) {
        if (::MoveFileExW(temp.c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
        code = ::GetLastError();
        if (IsNameTaken(code)) return false;
    }
    ThrowWin32Error(L"Cannot name the image file \"" + name + L"\"", code);
}

// Deletes the temporary file however Publish ends.
class TempFileInFolder {
public:
    explicit TempFileInFolder(std::wstring path) : path_(std::move(path)) {}
    TempFileInFolder(const TempFileInFolder&) = delete;
    TempFileInFolder& operator=(const TempFileInFolder&) = delete;
    ~TempFileInFolder() { ::DeleteFileW(path_.c_str()); }
    const std::wstring& path() const noexcept { return path_; }

private:
    std::wstring path_;
};

bool IsRunning(DWORD processId) {
    UniqueKernelHandle process(::OpenProcess(SYNCHRONIZE, FALSE, processId));
    return process && ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

}  // namespace

std::wstring CaptureTempFilePattern() { return std::wstring(kTempPrefix) + L"*" + kTempExtension; }

std::wstring PublishCaptureFile(std::span<const uint8_t> bytes, const std::wstring& folder, const std::wstring& stem,
                                const wchar_t* extension) {
    CreateFolderTree(folder);
    TempFileInFolder temp(JoinFolder(folder, TempName()));
    {
        // Shared for reading only: nobody else can change or remove it while it is written.
        UniqueFile file(::CreateFileW(temp.path().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) Fail(stem + extension, ::GetLastError());
        WriteAndReadBack(file.get(), bytes, stem + extension);
    }
    for (int copy = 1;; ++copy) {
        // Unpadded names repeat (1 Nov 12:34:05 and 11 Jan 1:23:45 are both 1112026_12345), and two
        // captures in one second share a name: number the later ones as Explorer numbers copies.
        const std::wstring name = copy == 1 ? stem + extension : stem + L" (" + std::to_wstring(copy) + L")" + extension;
        if (GiveName(temp.path(), name)) return name;
        if (copy >= 100000) Fail(name, ERROR_FILE_EXISTS);
    }
}

int RemoveCaptureLeftovers(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    UniqueFind search(::FindFirstFileExW(JoinFolder(folder, CaptureTempFilePattern()).c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0));
    if (!search) return 0;
    int removed = 0;
    const size_t prefix = std::wcslen(kTempPrefix);
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // Only names that are exactly ours: the prefix, a process number, '-', a number, ".tmp".
        wchar_t* end = nullptr;
        const std::wstring name = found.cFileName;
        if (name.size() <= prefix || name.compare(0, prefix, kTempPrefix) != 0) continue;
        const unsigned long process = std::wcstoul(name.c_str() + prefix, &end, 10);
        if (end == name.c_str() + prefix || *end != L'-') continue;
        wchar_t* numberEnd = nullptr;
        std::wcstoul(end + 1, &numberEnd, 10);
        if (numberEnd == end + 1 || std::wstring(numberEnd) != kTempExtension) continue;
        // A running copy of the program is still writing its own.
        if (IsRunning(static_cast<DWORD>(process))) continue;
        if (::DeleteFileW(JoinFolder(folder, name).c_str())) ++removed;
    } while (::FindNextFileW(search.get(), &found));
    return removed;
}

}  // namespace pixgrab
