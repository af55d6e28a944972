#pragma once
// The main window's menus: the menu bar (archivo, mopciones, ayuda), the tray menu mPopupSys and
// the image list's menu, which are never in the bar.

#include <windows.h>

#include <string>

#include "ui/menus.h"
#include "win32/handles.h"

namespace pixgrab {

class MainMenus {
public:
    MainMenus();

    HMENU bar() const noexcept { return bar_.root(); }
    // mPopupSys, the menu the tray icon opens.
    HMENU tray() const;
    // What the image list offers for the capture chosen in it.
    HMENU captureMenu() const;

    // An entry of any of the menus, by its id.
    bool Has(UINT id) const noexcept { return bar_.Has(id) || tray_.Has(id) || capture_.Has(id); }
    std::wstring Caption(UINT id) const;
    void SetCaption(UINT id, const std::wstring& caption);

    void AttachBarTo(HWND window) { bar_.AttachTo(window); }

private:
    MenuTree& TreeOf(UINT id);
    const MenuTree& TreeOf(UINT id) const;

    MenuTree bar_;
    MenuTree tray_;     // holds mPopupSys as its one entry, so the menu keeps its own caption
    MenuTree capture_;  // the same for the image list's menu
};

// F1 opens the help page (mnuverayuda).
UniqueAccelerators CreateMainAccelerators();

}  // namespace pixgrab
