#include "dialogs/drive_list.h"

#include <algorithm>

#include "win32/dpi.h"

namespace pixgrab {
namespace {

constexpr int kDroppedRows = 8;

wchar_t Upper(wchar_t letter) {
    return letter >= L'a' && letter <= L'z' ? static_cast<wchar_t>(letter - L'a' + L'A') : letter;
}

int HeightOf(HWND window) {
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect.bottom - rect.top;
}

}  // namespace

std::wstring DriveCaption(wchar_t letter, std::wstring_view label) {
    std::wstring caption{static_cast<wchar_t>(Upper(letter) - L'A' + L'a'), L':'};
    if (!label.empty()) caption += L" [" + std::wstring(label) + L"]";
    return caption;
}

void DriveList::Fill(std::vector<DriveInfo> drives) {
    drives_ = std::move(drives);
    ::SendMessageW(combo_, CB_RESETCONTENT, 0, 0);
    for (const DriveInfo& drive : drives_) {
        std::wstring caption = DriveCaption(drive.letter, drive.label);
        ::SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caption.c_str()));
    }
}

void DriveList::Select(wchar_t letter) {
    auto found = std::ranges::find(drives_, Upper(letter), &DriveInfo::letter);
    WPARAM index = found == drives_.end() || letter == 0 ? static_cast<WPARAM>(-1)
                                                              : static_cast<WPARAM>(found - drives_.begin());
    ::SendMessageW(combo_, CB_SETCURSEL, index, 0);
}

wchar_t DriveList::Selected() const {
    LRESULT index = ::SendMessageW(combo_, CB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<size_t>(index) >= drives_.size()) return 0;
    return drives_[static_cast<size_t>(index)].letter;
}

void DriveList::FitHeight(int twipsHeight, UINT dpi) {
    const int wanted = TwipsToPixels(twipsHeight, dpi);
    // The window's height is the dropped height: the field and a few rows below it.
    RECT rect{};
    ::GetWindowRect(combo_, &rect);
    LRESULT row = std::max<LRESULT>(::SendMessageW(combo_, CB_GETITEMHEIGHT, 0, 0), 1);
    ::SetWindowPos(combo_, nullptr, 0, 0, rect.right - rect.left, wanted + static_cast<int>(row) * kDroppedRows + 2,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The closed list's height follows its selection field. Some systems add a border to the field
    // height they are given and some do not, so the request is corrected by what comes out.
    LRESULT request = ::SendMessageW(combo_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    for (int attempt = 0; attempt < 3 && request > 0 && HeightOf(combo_) != wanted; ++attempt) {
        request += wanted - HeightOf(combo_);
        if (request <= 0) break;
        ::SendMessageW(combo_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), request);
    }
}

}  // namespace pixgrab
