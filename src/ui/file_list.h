#pragma once
// A list box that shows the files of one folder matching a pattern such as "*.jpg;*.bmp",
// sorted by name without regard to case, like the classic file list box. It is changed a name at a
// time as files come and go, a few edits for a few changes, so the box never refills for them.

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/file_names.h"

namespace pixgrab {

// One change to a folder's list, as the folder reported it or the program made it.
struct FileListEdit {
    enum class Kind { Add, Remove, Rename };
    Kind kind;
    std::wstring name;
    std::wstring newName;  // Rename only
    friend bool operator==(const FileListEdit&, const FileListEdit&) = default;
};

class FileList {
public:
    FileList(HWND listBox, std::wstring pattern);

    // Sets the folder and reads it here and now.
    void SetPath(const std::wstring& folder);
    const std::wstring& path() const noexcept { return folder_; }
    const std::wstring& pattern() const noexcept { return pattern_; }
    // Re-reads the folder, keeping the scroll position and the selected name where possible.
    void Refresh();
    // The names of `folder` as read elsewhere (ListMatchingFiles with this list's pattern). Another
    // folder starts at its top with nothing chosen; the same folder again keeps the scroll position
    // and the selected name.
    void SetListing(const std::wstring& folder, std::vector<std::wstring> names);

    // Another folder, to be filled in steps: the box empties now; Append adds names that sort after
    // all the ones already there, in order (a folder's listing, a slice at a time).
    void StartFill(const std::wstring& folder);
    void Append(std::span<const std::wstring> names);

    // Changes in the order they happened, each put in its place in the box: a name added that is
    // there already, or a name removed that is not, changes nothing; names the pattern does not
    // take are left out. The scroll position and the selected name stay (a renamed selection
    // follows its new name); no selection notification is sent.
    void Apply(std::span<const FileListEdit> edits);

    // The clicked (selected) file name, empty when none.
    std::wstring SelectedName() const;
    // Selects the name (no notification, as a program's choice is no click); false when not listed.
    bool Select(const std::wstring& name);
    // The names as the box holds them.
    const std::vector<std::wstring>& names() const noexcept { return shown_; }

private:
    // One change to the box: take out the item at `index`, or put `insert` there.
    struct Edit {
        WPARAM index;
        const std::wstring* insert;
    };

    // Makes the box hold `names`, then scrolls to topIndex and re-selects `selected` when it is
    // still there. Incremental: only the changes since the last time are made.
    void Show(std::vector<std::wstring> names, int topIndex, const std::wstring& selected, bool incremental);
    bool BoxHoldsShown() const;
    std::optional<std::vector<Edit>> PlanEdits(const std::vector<std::wstring>& names) const;
    void ApplyEdits(const std::vector<Edit>& edits);
    void Fill(const std::vector<std::wstring>& names);
    // Where `name` is, or would go, in the box's order.
    size_t PositionOf(const std::wstring& name) const;
    std::optional<size_t> IndexOf(const std::wstring& name) const;
    bool Insert(const std::wstring& name);
    bool Erase(const std::wstring& name);
    int TopIndex() const;

    HWND listBox_;
    std::wstring pattern_;
    NamePattern matcher_;
    std::wstring folder_;
    std::vector<std::wstring> shown_;  // what the box holds, as this list last put it there
};

}  // namespace pixgrab
