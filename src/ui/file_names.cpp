#include "ui/file_names.h"

#include <algorithm>
#include <numeric>

#include "win32/handles.h"
#include "win32/paths.h"

namespace pixgrab {
namespace {

// Upper-cased with the system's case table, so "A.JPG" and "a.jpg" meet on one form before the
// wildcard match. Character by character, like the file system's own case folding.
std::wstring FoldCase(std::wstring_view text) {
    std::wstring folded(text);
    if (!folded.empty()) ::CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
    return folded;
}

// '*' is any run of characters, '?' exactly one. Matched against the long name only: the file
// system's own matching also tries the 8.3 short name, which would let "photo.jpeg" or
// "shot.jpg_old" through a "*.jpg" pattern.
bool WildcardMatch(std::wstring_view name, std::wstring_view pattern) {
    size_t n = 0, p = 0;
    size_t starP = std::wstring_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            starP = p++;
            starN = n;
        } else if (starP != std::wstring_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

bool MatchesFolded(std::wstring_view foldedName, const std::vector<std::wstring>& parts) {
    return std::any_of(parts.begin(), parts.end(), [&](const std::wstring& p) { return WildcardMatch(foldedName, p); });
}

// The locale's sort key, case ignored: the order a LBS_SORT list box uses. A key is a few bytes
// per character, so one call with a stack buffer does for any ordinal name.
std::string SortKey(std::wstring_view name) {
    constexpr DWORD kFlags = LCMAP_SORTKEY | NORM_IGNORECASE;
    const int length = static_cast<int>(name.size());
    char buffer[512];
    int size = ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, kFlags, name.data(), length,
                               reinterpret_cast<wchar_t*>(buffer), sizeof(buffer), nullptr, nullptr, 0);
    if (size > 0) return std::string(buffer, static_cast<size_t>(size));
    size = ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, kFlags, name.data(), length, nullptr, 0, nullptr, nullptr, 0);
    if (size <= 0) return {};  // no key: sorts first, then by the ordinal tie-break
    std::string key(static_cast<size_t>(size), '\0');
    ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, kFlags, name.data(), length, reinterpret_cast<wchar_t*>(key.data()),
                    size, nullptr, nullptr, 0);
    return key;
}

}  // namespace

NamePattern::NamePattern(std::wstring_view pattern) {
    size_t start = 0;
    while (start <= pattern.size()) {
        size_t end = pattern.find(L';', start);
        if (end == std::wstring_view::npos) end = pattern.size();
        std::wstring_view part = pattern.substr(start, end - start);
        while (!part.empty() && part.front() == L' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == L' ') part.remove_suffix(1);
        if (!part.empty()) parts_.push_back(FoldCase(part));
        start = end + 1;
    }
}

bool NamePattern::Matches(std::wstring_view name) const { return MatchesFolded(FoldCase(name), parts_); }

bool IsListedKind(DWORD attributes) noexcept {
    constexpr DWORD kSkipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    return (attributes & kSkipped) == 0;
}

bool IsListedFile(const std::wstring& folder, const std::wstring& name, const NamePattern& pattern) {
    if (folder.empty() || !pattern.Matches(name)) return false;
    const DWORD attributes = ::GetFileAttributesW(WithLongPathPrefix(JoinFolder(folder, name)).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && IsListedKind(attributes);
}

std::vector<std::wstring> ListMatchingFiles(const std::wstring& folder, const std::wstring& pattern) {
    std::vector<std::wstring> names;
    // An empty folder would search "\*", the root of the current drive: nothing is listed instead.
    if (folder.empty()) return names;
    const NamePattern patterns(pattern);
    if (patterns.empty()) return names;

    const std::wstring query = JoinFolder(folder, L"*");
    WIN32_FIND_DATAW found{};
    UniqueFind search(::FindFirstFileExW(query.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                         FIND_FIRST_EX_LARGE_FETCH));
    if (!search) return names;  // missing, not a folder, or not readable
    do {
        if (IsListedKind(found.dwFileAttributes) && patterns.Matches(found.cFileName)) names.emplace_back(found.cFileName);
    } while (::FindNextFileW(search.get(), &found));
    // A read that stops early (the folder vanished mid-way) keeps what was read.
    return SortLikeListBox(std::move(names));
}

ListBoxOrder::ListBoxOrder(std::wstring_view name) : key_(SortKey(name)), name_(name) {}

bool ListBoxOrder::operator<(const ListBoxOrder& other) const noexcept {
    if (int c = key_.compare(other.key_); c != 0) return c < 0;
    // Names equal but for case can share a folder on a case-sensitive file system; the ordinal
    // compare keeps their order stable from one listing to the next.
    return name_ < other.name_;
}

// Sort keys are built once per name, so sorting 10,000 names costs 10,000 locale calls, not 130,000.
std::vector<std::wstring> SortLikeListBox(std::vector<std::wstring> names) {
    std::vector<ListBoxOrder> keys;
    keys.reserve(names.size());
    for (const std::wstring& name : names) keys.emplace_back(name);
    std::vector<size_t> order(names.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<std::wstring> sorted;
    sorted.reserve(names.size());
    for (size_t i : order) sorted.push_back(std::move(names[i]));
    return sorted;
}

}  // namespace pixgrab
