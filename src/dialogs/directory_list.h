#pragma once
// Dir1, the folder chooser's directory list: an owner-drawn list box that shows the current
// folder's ancestors and the folder itself as open folders, each level indented, then its
// subfolders as closed ones. A single click only highlights; opening an entry makes it current.

#include <windows.h>

#include <string>

#include "dialogs/directory_model.h"

namespace pixgrab {

class DirectoryList {
public:
    DirectoryList() = default;
    explicit DirectoryList(HWND list) : list_(list) {}

    HWND hwnd() const noexcept { return list_; }
    // The list's Path: a full folder path, a backslash at the end only at a root.
    const std::wstring& current() const noexcept { return model_.current(); }
    const DirectoryModel& model() const noexcept { return model_; }

    // Makes `folder` current and lists it, its current entry highlighted. When the folder cannot
    // be read, throws pixgrab::Error and the list stays as it was.
    void Show(const std::wstring& folder);
    // Makes `folder` current with no subfolders listed: for a start folder that cannot be read.
    void ShowWithoutSubfolders(const std::wstring& folder);
    // Opens the highlighted entry, as Show does; nothing when none is highlighted.
    void OpenHighlighted();

    // The height of one row with `font` at `dpi`, for WM_MEASUREITEM.
    static UINT RowHeight(HFONT font, UINT dpi);
    // Paints one row, for WM_DRAWITEM.
    void Draw(const DRAWITEMSTRUCT& item, UINT dpi) const;

private:
    void Refill();

    HWND list_ = nullptr;
    DirectoryModel model_;
};

}  // namespace pixgrab
