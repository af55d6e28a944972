// The image list's part of the main window: the menu it offers for a capture (the right button or
// the menu key), Enter and a double-click to open it, and the actions themselves. A failure of any
// of them is a notice in the preview band, like a file that cannot be shown.

#include <windowsx.h>

#include <algorithm>
#include <optional>

#include "app/main_ids.h"
#include "app/main_window.h"
#include "ui/file_names.h"
#include "win32/errors.h"
#include "win32/paths.h"

namespace pixgrab {
namespace {

// The list's keys, taken before the dialog keys see them: Enter would otherwise reach no button.
// The menu key opens the menu when it is let go, as the system's own handling does; its press is
// taken too, so that handling never opens a second one.
struct ListKeyRoute {
    UINT message;
    WPARAM key;
    void (*run)(HWND window, HWND list);
};

void OpenFromEnter(HWND window, HWND) {
    ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(ids::openCapture, 1), 0);
}

void OpenMenuFromKeyboard(HWND window, HWND list) {
    ::SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(-1, -1));
}

void Swallow(HWND, HWND) {}

constexpr ListKeyRoute kListKeys[] = {
    {WM_KEYDOWN, VK_RETURN, &OpenFromEnter},
    {WM_KEYDOWN, VK_APPS, &Swallow},
    {WM_KEYUP, VK_APPS, &OpenMenuFromKeyboard},
};

// The list's item under a point of its client area, if any. Worked out from the rows rather than
// with LB_ITEMFROMPOINT, whose answer holds only 16 bits of index.
std::optional<int> ItemAt(HWND list, POINT client) {
    const LRESULT top = ::SendMessageW(list, LB_GETTOPINDEX, 0, 0);
    const LRESULT height = ::SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
    const LRESULT count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
    if (top == LB_ERR || height <= 0 || count == LB_ERR || client.y < 0) return std::nullopt;
    const LRESULT index = top + client.y / height;
    RECT item{};
    if (index >= count || ::SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) == LB_ERR ||
        !::PtInRect(&item, client)) {
        return std::nullopt;
    }
    return static_cast<int>(index);
}

}  // namespace

bool MainWindow::PreTranslateListKey(const MSG& message) {
    HWND list = Control(ids::imageList);
    if (message.hwnd != list) return false;
    for (const ListKeyRoute& route : kListKeys) {
        if (route.message != message.message || route.key != message.wParam) continue;
        route.run(hwnd(), list);
        return true;
    }
    return false;
}

// WM_CONTEXTMENU from the image list: the right button on a capture chooses it, as a click does,
// and opens its menu there; from the keyboard (no position) the menu opens under the chosen one.
LRESULT MainWindow::OnContextMenu(WPARAM wParam, LPARAM lParam) {
    HWND list = Control(ids::imageList);
    if (reinterpret_cast<HWND>(wParam) != list) return Default(WM_CONTEXTMENU, wParam, lParam);
    const LRESULT selected = ::SendMessageW(list, LB_GETCURSEL, 0, 0);
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (at.x == -1 && at.y == -1) {
        if (selected == LB_ERR) return 0;
        RECT item{};
        ::SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&item));
        RECT client{};
        ::GetClientRect(list, &client);
        at = {item.left + (item.bottom - item.top) / 2, std::clamp(item.bottom, client.top, client.bottom)};
        ::ClientToScreen(list, &at);
    } else {
        POINT client = at;
        ::ScreenToClient(list, &client);
        const std::optional<int> index = ItemAt(list, client);
        if (!index) return 0;
        if (*index != selected) {
            ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(*index), 0);
            ShowSelectedImage();
        }
    }
    OpenCaptureMenu(at);
    return 0;
}

void MainWindow::OpenCaptureMenu(POINT screen) {
    // Its choice comes back as a WM_COMMAND, through the command table like any menu's.
    ::TrackPopupMenu(menus_.captureMenu(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0,
                     hwnd(), nullptr);
}

void MainWindow::OpenSelectedCapture() { RunOnSelectedCapture(CaptureAction::Open); }
void MainWindow::ShowSelectedCaptureInFolder() { RunOnSelectedCapture(CaptureAction::ShowInFolder); }
void MainWindow::CopySelectedCapturePath() { RunOnSelectedCapture(CaptureAction::CopyPath); }
void MainWindow::DeleteSelectedCapture() { RunOnSelectedCapture(CaptureAction::Delete); }

void MainWindow::RunOnSelectedCapture(CaptureAction action) {
    const std::wstring name = imageList_->SelectedName();
    if (name.empty()) return;
    // Handed to other programs, so joined as the system writes paths: one backslash even at a
    // drive root.
    const std::wstring path = JoinFolder(imageList_->path(), name);
    try {
        captureActions_.Run(action, path, hwnd());
    } catch (const Error& error) {
        notice_ = name + L": " + error.message();
        ShowNotices();
        // A capture found gone leaves the list, whether or not the folder's watch has said so yet.
        if (::GetFileAttributesW(WithLongPathPrefix(path).c_str()) == INVALID_FILE_ATTRIBUTES) {
            imageList_->RemoveName(name);
        }
        return;
    }
    if (action == CaptureAction::Delete) AfterDeleting(name);
}

// The deleted capture leaves the list; the one after it (or before, at the end) is chosen and
// shown in its place, as in a file manager. With none left the preview is empty.
void MainWindow::AfterDeleting(const std::wstring& name) {
    const std::vector<std::wstring>& names = imageList_->names();
    const auto at = std::find(names.begin(), names.end(), name);
    const size_t index = static_cast<size_t>(at - names.begin());
    imageList_->RemoveName(name);
    if (names.empty()) {
        heldPicture_.reset();
        notice_.clear();
        ShowNotices();
        PaintHeldPicture();
        return;
    }
    imageList_->Select(names[std::min(index, names.size() - 1)]);
    ShowSelectedImage();
}

}  // namespace pixgrab
