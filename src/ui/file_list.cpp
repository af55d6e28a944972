#include "ui/file_list.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "win32/errors.h"
#include "win32/handles.h"
#include "win32/paths.h"

namespace pixgrab {

namespace {

// Upper-cased with the system's case table, so "A.JPG" and "a.jpg" meet on one form before the
// wildcard match. Character by character, like the file system's own case folding. Into a
// buffer the caller reuses: a folder of 10,000 names needs no allocation per name.
void FoldCase(std::wstring_view text, std::wstring& folded) {
    folded.assign(text);
    if (!folded.empty()) ::CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
}

std::wstring FoldCase(std::wstring_view text) {
    std::wstring folded;
    FoldCase(text, folded);
    return folded;
}

std::vector<std::wstring> SplitPatterns(std::wstring_view pattern) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (start <= pattern.size()) {
        size_t end = pattern.find(L';', start);
        if (end == std::wstring_view::npos) end = pattern.size();
        std::wstring_view part = pattern.substr(start, end - start);
        while (!part.empty() && part.front() == L' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == L' ') part.remove_suffix(1);
        if (!part.empty()) parts.push_back(FoldCase(part));
        start = end + 1;
    }
    return parts;
}

// '*' is any run of characters, '?' exactly one. Matched against the long name only: the file
// system's own matching also tries the 8.3 short name, which would let "photo.jpeg" or
// "shot.jpg_old" through a "*.jpg" pattern. Here "*.jpg" means the extension is exactly .jpg.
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

bool MatchesAny(std::wstring_view foldedName, const std::vector<std::wstring>& patterns) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::wstring& p) { return WildcardMatch(foldedName, p); });
}

// The list box's own order: a case-insensitive compare in the user's locale, which is what a
// LBS_SORT list box uses. Keeping the same order lets names be appended without the box sorting
// them one by one, and lets anyone else's LB_ADDSTRING land in the right place. Sort keys are
// built once per name, so sorting 10,000 names costs 10,000 locale calls, not 130,000.
std::vector<std::wstring> SortLikeListBox(std::vector<std::wstring> names) {
    constexpr DWORD kFlags = LCMAP_SORTKEY | NORM_IGNORECASE;
    std::vector<std::string> keys(names.size());
    char buffer[512];  // a key is a few bytes per character: one call for any ordinary name
    for (size_t i = 0; i < names.size(); ++i) {
        const std::wstring& name = names[i];
        const int length = static_cast<int>(name.size());
        int size = ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, kFlags, name.c_str(), length,
                                   reinterpret_cast<wchar_t*>(buffer), sizeof(buffer), nullptr, nullptr, 0);
        if (size > 0) {
            keys[i].assign(buffer, static_cast<size_t>(size));
            continue;
        }
        size = ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, kFlags, name.c_str(), length, nullptr, 0, nullptr, nullptr, 0);
        if (size <= 0) continue;  // no key: sorts first, then by the tie-break below
        keys[i].resize(static_cast<size_t>(size));
        ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, kFlags, name.c_str(), length,
                        reinterpret_cast<wchar_t*>(keys[i].data()), size, nullptr, nullptr, 0);
    }
    std::vector<size_t> order(names.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Names equal but for case can share a folder on a case-sensitive file system; the plain
    // ordinal compare keeps their order stable from one refresh to the next.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (int c = keys[a].compare(keys[b]); c != 0) return c < 0;
        return names[a] < names[b];
    });
    std::vector<std::wstring> sorted;
    sorted.reserve(names.size());
    for (size_t i : order) sorted.push_back(std::move(names[i]));
    return sorted;
}

// Drawing off while the box is refilled, back on (and repainted once) on every path.
class RedrawOff {
public:
    explicit RedrawOff(HWND box) noexcept : box_(box) { ::SendMessageW(box_, WM_SETREDRAW, FALSE, 0); }
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;
    ~RedrawOff() {
        ::SendMessageW(box_, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(box_, nullptr, TRUE);
    }

private:
    HWND box_;
};

}  // namespace

std::vector<std::wstring> ListMatchingFiles(const std::wstring& folder, const std::wstring& pattern) {
    std::vector<std::wstring> names;
    // An empty folder would search "\*", the root of the current drive: nothing is listed instead.
    if (folder.empty()) return names;
    const std::vector<std::wstring> patterns = SplitPatterns(pattern);
    if (patterns.empty()) return names;

    const std::wstring query = JoinFolder(folder, L"*");
    WIN32_FIND_DATAW found{};
    UniqueFind search(::FindFirstFileExW(query.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                         FIND_FIRST_EX_LARGE_FETCH));
    if (!search) return names;  // missing, not a folder, or not readable
    std::wstring folded;
    do {
        // Hidden and system files stay out, as in the classic file list box with its defaults.
        constexpr DWORD kSkipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
        if (found.dwFileAttributes & kSkipped) continue;
        FoldCase(found.cFileName, folded);
        if (MatchesAny(folded, patterns)) names.emplace_back(found.cFileName);
    } while (::FindNextFileW(search.get(), &found));
    // A read that stops early (the folder vanished mid-way) keeps what was read.
    return SortLikeListBox(std::move(names));
}

FileList::FileList(HWND listBox, std::wstring pattern) : listBox_(listBox), pattern_(std::move(pattern)) {}

void FileList::SetPath(const std::wstring& folder) {
    if (SameFolder(folder, folder_)) {
        folder_ = folder;
        Refresh();
        return;
    }
    folder_ = folder;
    // Another folder starts at its top, with nothing chosen.
    Show(ListMatchingFiles(folder_, pattern_), 0, std::wstring(), false);
}

void FileList::Refresh() {
    const LRESULT top = ::SendMessageW(listBox_, LB_GETTOPINDEX, 0, 0);
    Show(ListMatchingFiles(folder_, pattern_), top == LB_ERR ? 0 : static_cast<int>(top), SelectedName(), true);
}

std::wstring FileList::SelectedName() const {
    const LRESULT index = ::SendMessageW(listBox_, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) return std::wstring();
    const LRESULT length = ::SendMessageW(listBox_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR || length <= 0) return std::wstring();
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied =
        ::SendMessageW(listBox_, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    if (copied == LB_ERR) return std::wstring();
    text.resize(static_cast<size_t>(copied));
    return text;
}

bool FileList::BoxHoldsShown() const {
    const LRESULT count = ::SendMessageW(listBox_, LB_GETCOUNT, 0, 0);
    return count != LB_ERR && static_cast<size_t>(count) == shown_.size();
}

void FileList::Show(std::vector<std::wstring> names, int topIndex, const std::wstring& selected, bool incremental) {
    // The usual refresh after a tick finds nothing new: the box is left alone, without a flicker.
    if (incremental && names == shown_ && BoxHoldsShown()) return;
    std::optional<std::vector<Edit>> edits;
    if (incremental && BoxHoldsShown()) edits = PlanEdits(names);
    shown_.clear();  // out of step until the box holds `names`, even if filling it fails
    {
        RedrawOff quiet(listBox_);
        if (edits) {
            ApplyEdits(*edits);
        } else {
            Fill(names);
        }
        // LB_SETCURSEL sends no LBN_SELCHANGE: re-selecting does not count as a click.
        const auto found = selected.empty() ? names.end() : std::find(names.begin(), names.end(), selected);
        const WPARAM selectIndex = found == names.end() ? static_cast<WPARAM>(-1) : found - names.begin();
        ::SendMessageW(listBox_, LB_SETCURSEL, selectIndex, 0);
        if (!names.empty()) {
            const int top = std::clamp(topIndex, 0, static_cast<int>(names.size()) - 1);
            ::SendMessageW(listBox_, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
        }
    }
    shown_ = std::move(names);
}

// After a capture the folder has one name more. Both lists are in the same order, so one walk
// finds the names to take out and to put in; a few edits cost far less than refilling 10,000
// items. Many changes, or the same names in another order, are left to a refill.
std::optional<std::vector<FileList::Edit>> FileList::PlanEdits(const std::vector<std::wstring>& names) const {
    constexpr size_t kMaxEdits = 256;  // beyond this a refill is as quick
    const std::unordered_set<std::wstring_view> now(names.begin(), names.end());
    const std::unordered_set<std::wstring_view> before(shown_.begin(), shown_.end());
    std::vector<Edit> edits;
    size_t i = 0, j = 0, at = 0;
    while (i < shown_.size() || j < names.size()) {
        if (edits.size() > kMaxEdits) return std::nullopt;
        if (i < shown_.size() && j < names.size() && shown_[i] == names[j]) {
            ++i, ++j, ++at;
        } else if (i < shown_.size() && !now.count(shown_[i])) {
            edits.push_back({at, nullptr});
            ++i;
        } else if (j < names.size() && !before.count(names[j])) {
            edits.push_back({at, &names[j]});
            ++j, ++at;
        } else {
            return std::nullopt;
        }
    }
    return edits;
}

void FileList::ApplyEdits(const std::vector<Edit>& edits) {
    for (const Edit& edit : edits) {
        if (!edit.insert) {
            ::SendMessageW(listBox_, LB_DELETESTRING, edit.index, 0);
            continue;
        }
        // LB_INSERTSTRING puts the name where it is told, also in a LBS_SORT box; our order is the box's own.
        const LRESULT at =
            ::SendMessageW(listBox_, LB_INSERTSTRING, edit.index, reinterpret_cast<LPARAM>(edit.insert->c_str()));
        if (at == LB_ERR || at == LB_ERRSPACE) throw Error(L"The file list cannot hold all the names of the folder");
    }
}

void FileList::Fill(const std::vector<std::wstring>& names) {
    ::SendMessageW(listBox_, LB_RESETCONTENT, 0, 0);
    size_t bytes = 0;
    for (const std::wstring& name : names) bytes += (name.size() + 1) * sizeof(wchar_t);
    ::SendMessageW(listBox_, LB_INITSTORAGE, names.size(), bytes);
    for (const std::wstring& name : names) {
        // Appended in our order: LB_INSERTSTRING does not make a LBS_SORT box search for a place,
        // and our order is the box's own.
        const LRESULT at =
            ::SendMessageW(listBox_, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
        if (at == LB_ERR || at == LB_ERRSPACE) throw Error(L"The file list cannot hold all the names of the folder");
    }
}

}  // namespace pixgrab
