#pragma once
// Drive1, the folder chooser's drop-down list of the drives: "c: [label]" for each drive the system
// reports, and the one selected.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "dialogs/folder_listing.h"

namespace pixgrab {

// How the list shows a drive: its letter in lower case and a colon, then the label in brackets
// when there is one ("c: [System]", "z:").
std::wstring DriveCaption(wchar_t letter, std::wstring_view label);

class DriveList {
public:
    DriveList() = default;
    explicit DriveList(HWND combo) : combo_(combo) {}

    HWND hwnd() const noexcept { return combo_; }

    // Fills the list; nothing is selected yet.
    void Fill(std::vector<DriveInfo> drives);
    // Selects the drive of that letter (any case); 0 or an unlisted letter selects nothing.
    void Select(wchar_t letter);
    // The selected drive's letter (upper case), or 0.
    wchar_t Selected() const;

    // The closed list as tall as `twipsHeight` at `dpi`, and room for several drives when it drops.
    void FitHeight(int twipsHeight, UINT dpi);

private:
    HWND combo_ = nullptr;
    std::vector<DriveInfo> drives_;
};

}  // namespace pixgrab
