/*
 * Turns a current folder and its subfolder names into the rows of the directory list: the root,
 * each folder below it down to the current one, then the sorted subfolders one level deeper.
 * DirectoryModel keeps the normalized folder with those entries, finds the current folder's row
 * and maps a row index back to the path it opens.
 */
#include "dialogs/directory_model.h"

#include <windows.h>

#include <algorithm>

namespace pixgrab {
namespace {

// How the list shows a root: the drive letter in lower case, as the classic list did.
std::wstring RootName(const std::wstring& root) {
    // A root with no drive letter is shown unchanged; the arithmetic expects the upper-case letter
    // DriveLetterOf returns.
    wchar_t drive = DriveLetterOf(root);
    if (drive == 0) return root;
    return std::wstring{static_cast<wchar_t>(drive - L'A' + L'a'), L':', L'\\'};
}

}  // namespace

void SortFolderNames(std::vector<std::wstring>& names) {
    std::ranges::sort(names, [](const std::wstring& a, const std::wstring& b) {
        constexpr DWORD kFlags = NORM_IGNORECASE | SORT_STRINGSORT;
        int order = ::CompareStringEx(LOCALE_NAME_USER_DEFAULT, kFlags, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                      static_cast<int>(b.size()), nullptr, nullptr, 0);
        // Names equal apart from case, and a failed comparison (0), fall through to the code-unit
        // order, so "Temp" and "temp" still get a fixed order.
        if (order == CSTR_LESS_THAN || order == CSTR_GREATER_THAN) return order == CSTR_LESS_THAN;
        return a < b;
    });
}

std::vector<DirectoryEntry> DirectoryEntries(std::wstring_view currentFolder, std::vector<std::wstring> subfolders) {
    std::optional<FolderPathParts> parts = SplitFolderPath(currentFolder);
    // An unrooted folder splits into nothing and yields no entries at all.
    if (!parts) return {};
    const size_t levels = parts->names.size();
    std::vector<DirectoryEntry> entries;
    entries.reserve(levels + 1 + subfolders.size());
    entries.push_back({RootName(parts->root), parts->root, 0,
                       levels == 0 ? DirectoryEntryKind::Current : DirectoryEntryKind::Ancestor});
    for (size_t i = 0; i < levels; ++i) {
        // Entry i has the path of the root plus the first i + 1 names: for C:\A\B the rows are the
        // root at depth 0, A at 1 (Ancestor), B at 2 (Current), and subfolders at 3.
        entries.push_back({parts->names[i], JoinFolderPath(*parts, i + 1), static_cast<int>(i + 1),
                           i + 1 == levels ? DirectoryEntryKind::Current : DirectoryEntryKind::Ancestor});
    }
    const std::wstring current = JoinFolderPath(*parts, levels);
    SortFolderNames(subfolders);
    // The names are moved into the entries, since the vector was taken by value.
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
    // Only a model built from an unrooted folder, or the default one, has no current entry.
    return -1;
}

std::wstring DirectoryModel::PathToOpen(int index) const {
    // The range check also covers the -1 a list box returns when nothing is selected.
    if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return {};
    return entries_[static_cast<size_t>(index)].path;
}

}  // namespace pixgrab
