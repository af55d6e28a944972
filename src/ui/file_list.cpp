#include "ui/file_list.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "win32/errors.h"
#include "win32/handles.h"
#include "win32/paths.h"

namespace pixgrab {

namespace {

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

// LB_INSERTSTRING puts the name where it is told (-1: at the end), also in a LBS_SORT box, which
// would otherwise search for a place: our order is the box's own.
void InsertName(HWND box, WPARAM at, const std::wstring& name) {
    const LRESULT inserted = ::SendMessageW(box, LB_INSERTSTRING, at, reinterpret_cast<LPARAM>(name.c_str()));
    if (inserted == LB_ERR || inserted == LB_ERRSPACE) throw Error(L"The file list cannot hold all the names of the folder");
}

// The box's storage for names about to be added, asked for at once rather than name by name.
void ReserveRoom(HWND box, std::span<const std::wstring> names) {
    size_t bytes = 0;
    for (const std::wstring& name : names) bytes += (name.size() + 1) * sizeof(wchar_t);
    ::SendMessageW(box, LB_INITSTORAGE, names.size(), bytes);
}

constexpr WPARAM kAtTheEnd = static_cast<WPARAM>(-1);

}  // namespace

FileList::FileList(HWND listBox, std::wstring pattern)
    : listBox_(listBox), pattern_(std::move(pattern)), matcher_(pattern_) {}

void FileList::SetPath(const std::wstring& folder) { SetListing(folder, ListMatchingFiles(folder, pattern_)); }

void FileList::Refresh() { SetListing(folder_, ListMatchingFiles(folder_, pattern_)); }

void FileList::SetListing(const std::wstring& folder, std::vector<std::wstring> names) {
    const bool sameFolder = SameFolder(folder, folder_);
    folder_ = folder;
    if (sameFolder) {
        Show(std::move(names), TopIndex(), SelectedName(), true);
    } else {
        // Another folder starts at its top, with nothing chosen.
        Show(std::move(names), 0, std::wstring(), false);
    }
}

int FileList::TopIndex() const {
    const LRESULT top = ::SendMessageW(listBox_, LB_GETTOPINDEX, 0, 0);
    return top == LB_ERR ? 0 : static_cast<int>(top);
}

void FileList::StartFill(const std::wstring& folder) {
    folder_ = folder;
    shown_.clear();
    RedrawOff quiet(listBox_);
    ::SendMessageW(listBox_, LB_RESETCONTENT, 0, 0);
}

void FileList::Append(std::span<const std::wstring> names) {
    if (names.empty()) return;
    RedrawOff quiet(listBox_);
    ReserveRoom(listBox_, names);
    // Kept in step with the box even when it fills up part of the way.
    for (const std::wstring& name : names) {
        InsertName(listBox_, kAtTheEnd, name);
        shown_.push_back(name);
    }
}

size_t FileList::PositionOf(const std::wstring& name) const {
    const ListBoxOrder key(name);
    // Keys are made only for the names the search visits: about 17 of 100,000.
    const auto at = std::partition_point(shown_.begin(), shown_.end(),
                                         [&](const std::wstring& shown) { return ListBoxOrder(shown) < key; });
    return static_cast<size_t>(at - shown_.begin());
}

std::optional<size_t> FileList::IndexOf(const std::wstring& name) const {
    const size_t at = PositionOf(name);
    if (at < shown_.size() && shown_[at] == name) return at;
    return std::nullopt;
}

bool FileList::Insert(const std::wstring& name) {
    if (!matcher_.Matches(name)) return false;
    const size_t at = PositionOf(name);
    if (at < shown_.size() && shown_[at] == name) return false;
    InsertName(listBox_, static_cast<WPARAM>(at), name);
    shown_.insert(shown_.begin() + static_cast<ptrdiff_t>(at), name);
    return true;
}

bool FileList::Erase(const std::wstring& name) {
    const std::optional<size_t> at = IndexOf(name);
    if (!at) return false;
    ::SendMessageW(listBox_, LB_DELETESTRING, static_cast<WPARAM>(*at), 0);
    shown_.erase(shown_.begin() + static_cast<ptrdiff_t>(*at));
    return true;
}

void FileList::Apply(std::span<const FileListEdit> edits) {
    if (edits.empty()) return;
    // A box changed behind the list's back cannot be edited in place: it is read whole instead.
    if (!BoxHoldsShown()) {
        Refresh();
        return;
    }
    std::wstring selected = SelectedName();
    const int top = TopIndex();
    bool changed = false;
    {
        RedrawOff quiet(listBox_);
        for (const FileListEdit& edit : edits) {
            switch (edit.kind) {
                case FileListEdit::Kind::Add: changed |= Insert(edit.name); break;
                case FileListEdit::Kind::Remove: changed |= Erase(edit.name); break;
                case FileListEdit::Kind::Rename:
                    changed |= Erase(edit.name);
                    changed |= Insert(edit.newName);
                    if (selected == edit.name) selected = edit.newName;
                    break;
            }
        }
        if (!changed) return;
        // The box moves its selection with the items on some systems and not on others: it is set
        // again by name, then the scroll position, which setting a selection may have moved.
        const std::optional<size_t> index = selected.empty() ? std::nullopt : IndexOf(selected);
        ::SendMessageW(listBox_, LB_SETCURSEL, index ? static_cast<WPARAM>(*index) : static_cast<WPARAM>(-1), 0);
        if (!shown_.empty()) {
            const int clamped = std::clamp(top, 0, static_cast<int>(shown_.size()) - 1);
            ::SendMessageW(listBox_, LB_SETTOPINDEX, static_cast<WPARAM>(clamped), 0);
        }
    }
}

bool FileList::Select(const std::wstring& name) {
    const std::optional<size_t> index = IndexOf(name);
    if (!index) return false;
    ::SendMessageW(listBox_, LB_SETCURSEL, static_cast<WPARAM>(*index), 0);
    return true;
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
        InsertName(listBox_, edit.index, *edit.insert);
    }
}

void FileList::Fill(const std::vector<std::wstring>& names) {
    ::SendMessageW(listBox_, LB_RESETCONTENT, 0, 0);
    ReserveRoom(listBox_, names);
    for (const std::wstring& name : names) InsertName(listBox_, kAtTheEnd, name);
}

}  // namespace pixgrab
