/*
 * Splits, joins and compares Windows path text without touching the file system. CutRoot
 * recognises four roots, "\\?\UNC\server\share\", "\\?\C:\", "C:\" and "\\server\share\", and cuts
 * them off the text. NextName then yields the names one at a time, skipping runs of either
 * separator. SplitFolderPath resolves "." and ".." over those names, and JoinFolderPath rebuilds
 * them with single backslashes after the root. The smaller helpers trim, join and compare folders,
 * read drive letters and add the long-path prefix.
 */
#include "win32/paths.h"

#include <windows.h>

namespace pixgrab {
namespace {

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool StartsWithDrive(std::wstring_view path) {
    // The separator after the colon is required, so a drive-relative "C:x" is not a root.
    return path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && IsPathSeparator(path[2]);
}

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

// Cuts the next name off `rest` (separators before it skipped); empty at the end.
std::wstring_view NextName(std::wstring_view& rest) {
    while (!rest.empty() && IsPathSeparator(rest.front())) rest.remove_prefix(1);
    // For example, rest "\\shots/raw" skips both backslashes, returns "shots" and leaves "/raw"
    // for the next call.
    size_t end = 0;
    while (end < rest.size() && !IsPathSeparator(rest[end])) ++end;
    std::wstring_view name = rest.substr(0, end);
    rest.remove_prefix(end);
    return name;
}

// "\\server\share\" from the start of `rest`, which follows the two leading separators.
std::optional<std::wstring> UncRoot(std::wstring_view prefix, std::wstring_view& rest) {
    std::wstring_view server = NextName(rest);
    std::wstring_view share = NextName(rest);
    // A share needs both names: "\\server" alone, or "\\server\", gives no root.
    if (server.empty() || share.empty()) return std::nullopt;
    // The root is rebuilt with backslashes, so "//srv/sh/x" yields "\\srv\sh\" whatever separators
    // the text used.
    return std::wstring(prefix) + std::wstring(server) + L'\\' + std::wstring(share) + L'\\';
}

std::optional<std::wstring> CutRoot(std::wstring_view& rest) {
    // The long UNC prefix is tested first because it also begins with the plain long prefix.
    if (rest.starts_with(kLongUncPrefix)) {
        rest.remove_prefix(kLongUncPrefix.size());
        return UncRoot(kLongUncPrefix, rest);
    }
    if (rest.starts_with(kLongPrefix)) {
        std::wstring_view drive = rest.substr(kLongPrefix.size());
        if (!StartsWithDrive(drive)) return std::nullopt;
        // Drops "C:\" and leaves only the names in rest; the root keeps "\\?\C:" and adds a
        // backslash even if the text had "/".
        rest = drive.substr(3);
        return std::wstring(kLongPrefix) + std::wstring(drive.substr(0, 2)) + L'\\';
    }
    if (StartsWithDrive(rest)) {
        std::wstring root{rest[0], L':', L'\\'};
        rest.remove_prefix(3);
        return root;
    }
    // Two leading separators mean a share; a single one ("\shots") falls through as unrooted.
    if (rest.size() >= 2 && IsPathSeparator(rest[0]) && IsPathSeparator(rest[1])) {
        rest.remove_prefix(2);
        return UncRoot(L"\\\\", rest);
    }
    return std::nullopt;
}

}  // namespace

bool IsPathSeparator(wchar_t c) noexcept { return c == L'\\' || c == L'/'; }

bool EndsWithSeparator(std::wstring_view path) noexcept { return !path.empty() && IsPathSeparator(path.back()); }

std::wstring_view TrimTrailingSeparators(std::wstring_view path) noexcept {
    while (EndsWithSeparator(path)) path.remove_suffix(1);
    return path;
}

std::wstring FolderWithSeparator(std::wstring_view folder) {
    std::wstring result(folder);
    // Only a backslash counts, so "C:\shots/" becomes "C:\shots/\".
    if (result.empty() || result.back() != L'\\') result += L'\\';
    return result;
}

std::wstring JoinFolder(std::wstring_view parent, std::wstring_view name) {
    std::wstring path(parent);
    // An empty parent gives the name alone, with no separator.
    if (!path.empty() && !IsPathSeparator(path.back())) path += L'\\';
    return path + std::wstring(name);
}

bool SameFolder(std::wstring_view a, std::wstring_view b) noexcept {
    a = TrimTrailingSeparators(a);
    b = TrimTrailingSeparators(b);
    // Both sides were trimmed, so "C:\" and "c:" compare equal. TRUE makes the ordinal comparison
    // ignore case.
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

bool IsFullPath(std::wstring_view path) noexcept {
    // "C:\x" or "c:/x" qualify; a third-character separator without a letter in front does not.
    if (path.size() >= 3 && path[1] == L':' && IsPathSeparator(path[2])) return IsDriveLetter(path[0]);
    // A third character that is a separator ("\\\x") is refused. "\\?\C:\" passes because '?' is
    // not a separator.
    return path.size() >= 3 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]) && !IsPathSeparator(path[2]);
}

wchar_t DriveLetterOf(std::wstring_view path) noexcept {
    if (path.starts_with(kLongPrefix)) path.remove_prefix(kLongPrefix.size());
    if (path.size() < 2 || !IsDriveLetter(path[0]) || path[1] != L':') return 0;
    // Lower case is shifted to upper case, so 'c' - 'a' + 'A' gives 'C'.
    return path[0] >= L'a' ? static_cast<wchar_t>(path[0] - L'a' + L'A') : path[0];
}

std::wstring FolderOfFilePath(std::wstring_view filePath) {
    const size_t separator = filePath.find_last_of(L"\\/");
    // Text with no separator comes back whole, not empty.
    if (separator == std::wstring_view::npos) return std::wstring(filePath);
    std::wstring folder(filePath.substr(0, separator));
    // "C:" (or "\\?\C:") alone names the drive's current folder, not its root: keep the root's
    // backslash.
    if (!folder.empty() && folder.back() == L':') folder += L'\\';
    return folder;
}

std::optional<FolderPathParts> SplitFolderPath(std::wstring_view path) {
    std::wstring_view rest = path;
    std::optional<std::wstring> root = CutRoot(rest);
    if (!root) return std::nullopt;
    FolderPathParts parts{std::move(*root), {}};
    // The loop stops at the first empty name, which NextName gives only at the end of the text,
    // since it skips separators.
    for (std::wstring_view name = NextName(rest); !name.empty(); name = NextName(rest)) {
        if (name == L".") continue;
        if (name == L"..") {
            // A ".." at the root is dropped, so "C:\..\x" gives root "C:\" and names {"x"}.
            if (!parts.names.empty()) parts.names.pop_back();
            continue;
        }
        parts.names.emplace_back(name);
    }
    return parts;
}

std::wstring JoinFolderPath(const FolderPathParts& parts, size_t count) {
    std::wstring path = parts.root;
    for (size_t i = 0; i < count; ++i) {
        // The root already ends in a backslash, so none goes before the first name. With root
        // "C:\", names {"a","b"} and count 2 the result is "C:\a\b"; with count 0 it is "C:\".
        if (i > 0) path += L'\\';
        path += parts.names[i];
    }
    return path;
}

std::wstring NormalizeFolderPath(std::wstring_view path) {
    std::optional<FolderPathParts> parts = SplitFolderPath(path);
    // An unrooted path yields an empty string, not the input.
    return parts ? JoinFolderPath(*parts, parts->names.size()) : std::wstring();
}

std::wstring WithLongPathPrefix(const std::wstring& path) {
    // Paths shorter than MAX_PATH characters, and paths already starting with "\\?\", come back
    // unchanged, so a path is never prefixed twice.
    if (path.size() < MAX_PATH || path.starts_with(kLongPrefix)) return path;
    // For a share, both leading backslashes are replaced: "\\srv\sh\x" becomes "\\?\UNC\srv\sh\x".
    if (path.starts_with(L"\\\\")) return std::wstring(kLongUncPrefix) + path.substr(2);
    return std::wstring(kLongPrefix) + path;
}

}  // namespace pixgrab
