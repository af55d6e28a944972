#pragma once
// What the folder chooser's directory list shows for one current folder: the folders above it from
// the root down, the folder itself, then its subfolders. Pure text work; the listing of the folder
// on disk and the drawing live elsewhere.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win32/paths.h"

namespace pixgrab {

enum class DirectoryEntryKind {
    Ancestor,   // the root or a folder above the current one: shown open
    Current,    // the current folder: shown open, the last of the open ones
    Subfolder,  // a folder inside the current one: shown closed
};

struct DirectoryEntry {
    std::wstring name;  // as shown: "c:\" for a drive root, otherwise the folder's own name
    std::wstring path;  // full path, a backslash at the end only for a root
    int depth;          // 0 for the root; each level down one more
    DirectoryEntryKind kind;

    friend bool operator==(const DirectoryEntry&, const DirectoryEntry&) = default;
};

// Folder names in the list's order: case-insensitive in the user's language, then by code unit so
// the order is total.
void SortFolderNames(std::vector<std::wstring>& names);

// The entries shown for `currentFolder` (normalized) with its subfolders' names in any order.
// Throws nothing; an unrooted folder yields no entries.
std::vector<DirectoryEntry> DirectoryEntries(std::wstring_view currentFolder, std::vector<std::wstring> subfolders);

// The one state of the directory list that matters, its current folder, and what it shows.
class DirectoryModel {
public:
    DirectoryModel() = default;
    // `folder` is normalized before it is kept.
    DirectoryModel(std::wstring_view folder, std::vector<std::wstring> subfolders);

    const std::wstring& current() const noexcept { return current_; }
    const std::vector<DirectoryEntry>& entries() const noexcept { return entries_; }
    // The index of the current folder's own entry, or -1 when there is none.
    int currentIndex() const noexcept;
    // The folder that opening entry `index` makes current; empty for an index out of range.
    std::wstring PathToOpen(int index) const;

private:
    std::wstring current_;
    std::vector<DirectoryEntry> entries_;
};

}  // namespace pixgrab
