#pragma once
// Which files of a folder a file list shows, and in which order: names matching a pattern such as
// "*.jpg;*.bmp" without regard to case, hidden and system files left out, sorted the way a sorting
// list box sorts. One place, so a folder read whole and a name that arrives alone agree.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace pixgrab {

// ';'-separated wildcards ('*' any run, '?' one character), matched against the long name only
// and without regard to case: "*.jpg" means the extension is exactly .jpg.
class NamePattern {
public:
    explicit NamePattern(std::wstring_view pattern);
    bool Matches(std::wstring_view name) const;
    bool empty() const noexcept { return parts_.empty(); }

private:
    std::vector<std::wstring> parts_;  // upper-cased
};

// The attributes of a file the list shows: not a folder, not hidden, not a system file, like the
// classic file list box with its defaults.
bool IsListedKind(DWORD attributes) noexcept;

// The name is in `folder` now, is a file of a listed kind, and matches.
bool IsListedFile(const std::wstring& folder, const std::wstring& name, const NamePattern& pattern);

// The names of the files in `folder` matching any of the ';'-separated patterns, case-insensitive,
// sorted case-insensitively. A missing or unreadable folder gives an empty list.
std::vector<std::wstring> ListMatchingFiles(const std::wstring& folder, const std::wstring& pattern);

// The sorting list box's order: a case-insensitive comparison in the user's locale, and names equal
// but for case in ordinal order, so one folder always lists the same way.
class ListBoxOrder {
public:
    explicit ListBoxOrder(std::wstring_view name);
    bool operator<(const ListBoxOrder& other) const noexcept;

private:
    std::string key_;  // the locale's sort key
    std::wstring_view name_;
};

// The names in ListBoxOrder, each name's sort key made once.
std::vector<std::wstring> SortLikeListBox(std::vector<std::wstring> names);

}  // namespace pixgrab
