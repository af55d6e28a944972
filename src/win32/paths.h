#pragma once
// Paths as text: separators, roots, drives, joining and comparing folders. One module, so every
// part of the program reads "C:\", "\\server\share\" and "\\?\C:\" the same way. Pure text work;
// nothing here touches the file system.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pixgrab {

// Backslash or forward slash.
bool IsPathSeparator(wchar_t c) noexcept;
bool EndsWithSeparator(std::wstring_view path) noexcept;
std::wstring_view TrimTrailingSeparators(std::wstring_view path) noexcept;

// The folder text with one backslash at its end (an empty text becomes "\"). Only a backslash
// counts as already there: this is how capture paths have always been joined.
std::wstring FolderWithSeparator(std::wstring_view folder);

// `parent` joined with one name, with a backslash between them unless `parent` ends in a separator.
std::wstring JoinFolder(std::wstring_view parent, std::wstring_view name);

// "C:\shots" and "c:\Shots\" are one folder: trailing separators aside, equal without regard to case.
bool SameFolder(std::wstring_view a, std::wstring_view b) noexcept;

// A drive letter with its root (C:\Capturas), a network share (\\server\share\Capturas) or a device
// path (\\?\C:\Capturas). Anything else ("", "Capturas", "\Capturas", "C:Capturas") depends on
// where the program happens to be started.
bool IsFullPath(std::wstring_view path) noexcept;

// The drive letter of a path ("C:\x", "\\?\C:\x"), upper case, or 0 when it has none.
wchar_t DriveLetterOf(std::wstring_view path) noexcept;

// The folder part of a file's full path: no trailing backslash, except at a drive root ("C:\").
std::wstring FolderOfFilePath(std::wstring_view filePath);

// A full folder path cut at its root: "C:\" (also "\\?\C:\") or "\\server\share\", and the folder
// names below it. Empty for a relative or otherwise unrooted path.
struct FolderPathParts {
    std::wstring root;  // always ends with a backslash
    std::vector<std::wstring> names;
};
std::optional<FolderPathParts> SplitFolderPath(std::wstring_view path);

// The root and the first `count` names joined again.
std::wstring JoinFolderPath(const FolderPathParts& parts, size_t count);

// The folder's canonical text: repeated and trailing separators dropped, "." and ".." resolved, a
// root kept with its backslash ("C:\"). Forward slashes count as separators. Empty for an
// unrooted path.
std::wstring NormalizeFolderPath(std::wstring_view path);

// The "\\?\" form of a full path that is too long for the classic limit, so the system accepts it
// at any length; shorter paths and paths already in that form come back as they are.
std::wstring WithLongPathPrefix(const std::wstring& path);

}  // namespace pixgrab
