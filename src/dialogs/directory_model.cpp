#include "dialogs/directory_model.h"

#include <windows.h>

#include <algorithm>

namespace pixgrab {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool StartsWithDrive(std::wstring_view path) {
    return path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && IsSeparator(path[2]);
}

// Cuts the next name off `rest` (separators before it skipped); empty at the end.
std::wstring_view NextName(std::wstring_view& rest) {
    while (!rest.empty() && IsSeparator(rest.front())) rest.remove_prefix(1);
    size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    std::wstring_view name = rest.substr(0, end);
    rest.remove_prefix(end);
    return name;
}

// "\\server\share\" from the start of `rest`, which follows the two leading separators.
std::optional<std::wstring> UncRoot(std::wstring_view prefix, std::wstring_view& rest) {
    std::wstring_view server = NextName(rest);
    std::wstring_view share = NextName(rest);
    if (server.empty() || share.empty()) return std::nullopt;
    return std::wstring(prefix) + std::wstring(server) + L'\\' + std::wstring(share) + L'\\';
}

std::optional<std::wstring> CutRoot(std::wstring_view& rest) {
    constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
    constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";
    if (rest.starts_with(kLongUncPrefix)) {
        rest.remove_prefix(kLongUncPrefix.size());
        return UncRoot(kLongUncPrefix, rest);
    }
    if (rest.starts_with(kLongPrefix)) {
        std::wstring_view drive = rest.substr(kLongPrefix.size());
        if (!StartsWithDrive(drive)) return std::nullopt;
        rest = drive.substr(3);
        return std::wstring(kLongPrefix) + std::wstring(drive.substr(0, 2)) + L'\\';
    }
    if (StartsWithDrive(rest)) {
        std::wstring root{rest[0], L':', L'\\'};
        rest.remove_prefix(3);
        return root;
    }
    if (rest.size() >= 2 && IsSeparator(rest[0]) && IsSeparator(rest[1])) {
        rest.remove_prefix(2);
        return UncRoot(L"\\\\", rest);
    }
    return std::nullopt;
}

// How the list shows a root: the drive letter in lower case, as the classic list did.
std::wstring RootName(const std::wstring& root) {
    wchar_t drive = DriveLetterOf(root);
    if (drive == 0) return root;
    return std::wstring{static_cast<wchar_t>(drive - L'A' + L'a'), L':', L'\\'};
}

std::wstring Join(const FolderPathParts& parts, size_t count) {
    std::wstring path = parts.root;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) path += L'\\';
        path += parts.names[i];
    }
    return path;
}

}  // namespace

std::optional<FolderPathParts> SplitFolderPath(std::wstring_view path) {
    std::wstring_view rest = path;
    std::optional<std::wstring> root = CutRoot(rest);
    if (!root) return std::nullopt;
    FolderPathParts parts{std::move(*root), {}};
    for (std::wstring_view name = NextName(rest); !name.empty(); name = NextName(rest)) {
        if (name == L".") continue;
        if (name == L"..") {
            if (!parts.names.empty()) parts.names.pop_back();
            continue;
        }
        parts.names.emplace_back(name);
    }
    return parts;
}

std::wstring NormalizeFolderPath(std::wstring_view path) {
    std::optional<FolderPathParts> parts = SplitFolderPath(path);
    return parts ? Join(*parts, parts->names.size()) : std::wstring();
}

std::wstring JoinFolder(std::wstring_view parent, std::wstring_view name) {
    std::wstring path(parent);
    if (!path.empty() && !IsSeparator(path.back())) path += L'\\';
    return path + std::wstring(name);
}

wchar_t DriveLetterOf(std::wstring_view path) {
    if (path.starts_with(L"\\\\?\\")) path.remove_prefix(4);
    if (path.size() < 2 || !IsDriveLetter(path[0]) || path[1] != L':') return 0;
    return path[0] >= L'a' ? static_cast<wchar_t>(path[0] - L'a' + L'A') : path[0];
}

void SortFolderNames(std::vector<std::wstring>& names) {
    std::ranges::sort(names, [](const std::wstring& a, const std::wstring& b) {
        constexpr DWORD kFlags = NORM_IGNORECASE | SORT_STRINGSORT;
        int order = ::CompareStringEx(LOCALE_NAME_USER_DEFAULT, kFlags, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                      static_cast<int>(b.size()), nullptr, nullptr, 0);
        if (order == CSTR_LESS_THAN || order == CSTR_GREATER_THAN) return order == CSTR_LESS_THAN;
        return a < b;
    });
}

std::vector<DirectoryEntry> DirectoryEntries(std::wstring_view currentFolder, std::vector<std::wstring> subfolders) {
    std::optional<FolderPathParts> parts = SplitFolderPath(currentFolder);
    if (!parts) return {};
    const size_t levels = parts->names.size();
    std::vector<DirectoryEntry> entries;
    entries.reserve(levels + 1 + subfolders.size());
    entries.push_back({RootName(parts->root), parts->root, 0,
                       levels == 0 ? DirectoryEntryKind::Current : DirectoryEntryKind::Ancestor});
    for (size_t i = 0; i < levels; ++i) {
        entries.push_back({parts->names[i], Join(*parts, i + 1), static_cast<int>(i + 1),
                           i + 1 == levels ? DirectoryEntryKind::Current : DirectoryEntryKind::Ancestor});
    }
    const std::wstring current = Join(*parts, levels);
    SortFolderNames(subfolders);
    for (std::wstring& name : subfolders) {
        std::wstring path = JoinFolder(current, name);
        entries.push_back({std::move(name), std::move(path), static_cast<int>(levels + 1), DirectoryEntryKind::Subfolder});
    }
    return entries;
}

DirectoryModel::DirectoryModel(std::wstring_view folder, std::vector<std::wstring> subfolders)
    : current_(NormalizeFolderPath(folder)), entries_(DirectoryEntries(current_, std::move(subfolders))) {}

int DirectoryModel::currentIndex() const noexcept {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].kind == DirectoryEntryKind::Current) return static_cast<int>(i);
    }
    return -1;
}

std::wstring DirectoryModel::PathToOpen(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return {};
    return entries_[static_cast<size_t>(index)].path;
}

}  // namespace pixgrab
