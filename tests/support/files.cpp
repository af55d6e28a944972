/*
 * Whole-file and folder helpers over Win32 calls. A failure either throws pixgrab::Error through
 * ThrowLastError or shows as an empty or nullopt result, as each function states. Folder arguments
 * lose their trailing separators before a backslash and a pattern are appended, so "C:\out\" and
 * "C:\out" search the same place.
 */
#include "support/files.h"

#include <windows.h>

#include <algorithm>

#include "win32/errors.h"
#include "win32/handles.h"

namespace pixgrab::testing {
namespace {

std::wstring WithoutTrailingSeparator(std::wstring folder) {
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    return folder;
}

}  // namespace

std::wstring BinFolder() {
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    // Cuts at the last backslash, dropping the program's file name and that backslash.
    return path.substr(0, path.find_last_of(L'\\'));
}

std::string ReadFileBytes(const std::wstring& path) {
    if (!PathExists(path)) return {};
    std::optional<std::string> bytes = TryReadFile(path);
    if (!bytes) ThrowLastError(L"cannot read " + path);
    return std::move(*bytes);
}

std::optional<std::string> TryReadFile(const std::wstring& path) {
    // Shared for writing too: the files read are often still held by the program or a log's writer.
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    std::string bytes;
    char chunk[16384];
    DWORD read = 0;
    for (;;) {
        if (!::ReadFile(file.get(), chunk, sizeof chunk, &read, nullptr)) return std::nullopt;
        // Reading stops only on a zero-byte read, the end of the file, so the size the file
        // reports is never consulted.
        if (read == 0) return bytes;
        bytes.append(chunk, read);
    }
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    UniqueFile file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) ThrowLastError(L"cannot create " + path);
    DWORD written = 0;
    // An empty string still leaves an empty file, since CREATE_ALWAYS has already created or
    // truncated it; no zero-length write is attempted.
    if (!bytes.empty() &&
        (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
         written != bytes.size())) {
        ThrowLastError(L"cannot write " + path);
    }
}

bool PathExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::wstring> FilesIn(const std::wstring& folder, const std::wstring& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    UniqueFind find(::FindFirstFileW((WithoutTrailingSeparator(folder) + L"\\" + pattern).c_str(), &entry));
    // A missing folder and a pattern that matches nothing both give an empty list.
    if (!find) return names;
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(entry.cFileName);
    } while (::FindNextFileW(find.get(), &entry));
    // Sorting compares wide characters by value, so the order is case-sensitive: "B.jpg" comes
    // before "a.jpg".
    std::sort(names.begin(), names.end());
    return names;
}

void RemoveTree(const std::wstring& folder) {
    const std::wstring base = WithoutTrailingSeparator(folder);
    WIN32_FIND_DATAW entry;
    UniqueFind find(::FindFirstFileW((base + L"\\*").c_str(), &entry));
    if (find) {
        do {
            const std::wstring name = entry.cFileName;
            // Skipping these keeps the recursion from entering the folder itself or its parent.
            if (name == L"." || name == L"..") continue;
            const std::wstring child = base + L"\\" + name;
            ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                ::DeleteFileW(child.c_str());
            }
        } while (::FindNextFileW(find.get(), &entry));
    }
    find.reset();  // a folder being searched cannot be removed
    ::SetFileAttributesW(base.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::RemoveDirectoryW(base.c_str());
}

}  // namespace pixgrab::testing
