#pragma once
// A list box that shows the files of one folder matching a pattern such as "*.jpg;*.bmp",
// sorted by name without regard to case, like the classic file list box.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace pixgrab {

// The names of the files in `folder` matching any of the ';'-separated patterns, case-insensitive,
// sorted case-insensitively. A missing or unreadable folder gives an empty list.
std::vector<std::wstring> ListMatchingFiles(const std::wstring& folder, const std::wstring& pattern);

class FileList {
public:
    FileList(HWND listBox, std::wstring pattern);

    // Sets the folder and re-reads it.
    void SetPath(const std::wstring& folder);
    const std::wstring& path() const noexcept { return folder_; }
    // Re-reads the folder, keeping the scroll position and the selected name where possible.
    void Refresh();
    // The clicked (selected) file name, empty when none.
    std::wstring SelectedName() const;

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

    HWND listBox_;
    std::wstring pattern_;
    std::wstring folder_;
    std::vector<std::wstring> shown_;  // what the box holds, as this list last put it there
};

}  // namespace pixgrab
