#pragma once
// The main window's menus: the menu bar (archivo, mopciones, ayuda) and the tray menu
// mPopupSys, which is never in the bar.

#include <windows.h>

#include <string>
#include <string_view>

#include "forms/handles.h"
#include "forms/menus.h"

namespace pixgrab {

class MainMenus {
public:
    MainMenus();

    HMENU bar() const noexcept { return bar_.root(); }
    // mPopupSys, the menu the tray icon opens.
    HMENU tray() const { return tray_.Submenu(L"mPopupSys"); }

    // An entry of either menu, by name.
    UINT Id(std::wstring_view name) const;
    std::wstring Caption(std::wstring_view name) const;
    void SetCaption(std::wstring_view name, const std::wstring& caption);
    // The caption an entry is designed with.
    static std::wstring DesignCaption(std::wstring_view name);

    void AttachBarTo(HWND window) { bar_.AttachTo(window); }

private:
    MenuTree& TreeOf(std::wstring_view name);
    const MenuTree& TreeOf(std::wstring_view name) const;

    MenuTree bar_;
    MenuTree tray_;  // holds mPopupSys as its one entry, so the menu keeps its own caption
};

// F1 opens the help page (mnuverayuda).
UniqueAccelerators CreateMainAccelerators();

}  // namespace pixgrab
