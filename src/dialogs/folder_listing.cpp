/*
 * Reads the file system for the folder chooser: a folder's subfolder names, the drive roots with
 * their labels, the directory kept for a drive, and the process's current directory.
 * ListSubfolders and ListDrives keep a CriticalErrorsSilenced for their whole run, so an unready
 * drive fails the call instead of prompting. Failures become pixgrab::Error, except in
 * DriveCurrentFolder, which falls back to the drive root.
 */
#include "dialogs/folder_listing.h"

#include "win32/errors.h"
#include "win32/handles.h"
#include "win32/paths.h"

namespace pixgrab {
namespace {

// A pattern the system accepts at any length.
std::wstring SearchPattern(const std::wstring& folder) { return WithLongPathPrefix(FolderWithSeparator(folder) + L"*"); }

bool IsListedFolder(const WIN32_FIND_DATAW& found) {
    constexpr DWORD kLeftOut = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (found.dwFileAttributes & kLeftOut)) return false;
    const std::wstring_view name = found.cFileName;
    return name != L"." && name != L"..";
}

// Only these drive types are asked for a label; removable, optical and remote drives keep it
// empty.
bool IsQuickToAsk(UINT driveType) { return driveType == DRIVE_FIXED || driveType == DRIVE_RAMDISK; }

}  // namespace

std::vector<std::wstring> ListSubfolders(const std::wstring& folder) {
    CriticalErrorsSilenced silenced;
    WIN32_FIND_DATAW found{};
    UniqueFind search(::FindFirstFileExW(SearchPattern(folder).c_str(), FindExInfoBasic, &found,
                                         FindExSearchLimitToDirectories, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    std::vector<std::wstring> names;
    if (!search) {
        // An empty drive root has not even "." to report.
        if (::GetLastError() == ERROR_FILE_NOT_FOUND) return names;
        ThrowLastError(L"Cannot read the folder " + folder);
    }
    do {
        if (IsListedFolder(found)) names.emplace_back(found.cFileName);
    } while (::FindNextFileW(search.get(), &found));
    // A normal end leaves ERROR_NO_MORE_FILES; any other code means the listing stopped early, and
    // the names gathered so far are dropped.
    if (DWORD error = ::GetLastError(); error != ERROR_NO_MORE_FILES) {
        ThrowWin32Error(L"Cannot read the folder " + folder, error);
    }
    return names;
}

std::vector<DriveInfo> ListDrives() {
    CriticalErrorsSilenced silenced;
    std::wstring buffer(MAX_PATH, L'\0');
    // A result below the buffer size is the length without the final null; otherwise it is the
    // size needed, so the buffer grows and the call repeats.
    for (;;) {
        DWORD length = ::GetLogicalDriveStringsW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0) ThrowLastError(L"Cannot list the drives");
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.assign(length + 1, L'\0');
    }
    std::vector<DriveInfo> drives;
    for (size_t start = 0; start < buffer.size();) {
        size_t end = buffer.find(L'\0', start);
        if (end == std::wstring::npos) end = buffer.size();
        std::wstring root = buffer.substr(start, end - start);
        start = end + 1;
        // Entries not in letter-colon form are skipped; a lower-case letter is upper-cased.
        if (root.size() < 2 || root[1] != L':') continue;
        wchar_t letter = root[0] >= L'a' && root[0] <= L'z' ? static_cast<wchar_t>(root[0] - L'a' + L'A') : root[0];
        DriveInfo drive{letter, std::wstring{letter, L':', L'\\'}, {}};
        wchar_t label[MAX_PATH + 1] = {};
        if (IsQuickToAsk(::GetDriveTypeW(drive.root.c_str())) &&
            ::GetVolumeInformationW(drive.root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0)) {
            drive.label = label;
        }
        drives.push_back(std::move(drive));
    }
    return drives;
}

std::wstring DriveCurrentFolder(wchar_t letter) {
    const wchar_t drive[] = {letter, L':', L'\0'};
    const std::wstring root{letter, L':', L'\\'};
    // A bare "X:" resolves to the directory the system keeps for that drive; a failed call, or a
    // path that grew between the two calls, gives the root.
    DWORD size = ::GetFullPathNameW(drive, 0, nullptr, nullptr);
    if (size == 0) return root;
    std::wstring path(size, L'\0');
    DWORD length = ::GetFullPathNameW(drive, size, path.data(), nullptr);
    if (length == 0 || length >= size) return root;
    path.resize(length);
    return path;
}

std::wstring ProcessCurrentFolder() {
    DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    if (size == 0) ThrowLastError(L"Cannot read the current directory");
    std::wstring path(size, L'\0');
    DWORD length = ::GetCurrentDirectoryW(size, path.data());
    // A length not below size means the directory changed and grew between the two calls.
    if (length == 0 || length >= size) ThrowLastError(L"Cannot read the current directory");
    path.resize(length);
    return path;
}

CriticalErrorsSilenced::CriticalErrorsSilenced() noexcept {
    // The old mode is restored only if this call succeeded.
    changed_ = ::SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous_) != FALSE;
}

CriticalErrorsSilenced::~CriticalErrorsSilenced() {
    if (changed_) ::SetThreadErrorMode(previous_, nullptr);
}

}  // namespace pixgrab
