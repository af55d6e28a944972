#pragma once
// Menus built from a table, and the few operations the program performs on their entries.

#include <windows.h>

#include <span>
#include <string>
#include <vector>

#include "win32/handles.h"

namespace pixgrab {

enum class MenuItemKind { Menu, Command, Separator };

struct MenuItemSpec {
    UINT id;               // a command's id; for menus and separators only how code finds the row (0: never)
    const wchar_t* name;   // the form's own name for the entry, kept as data
    MenuItemKind kind;
    int level;  // 0: an entry of the root; 1: an entry of the level-0 menu above it; and so on
    const wchar_t* caption;
    bool checked;
    bool disabled;
    const wchar_t* shortcut;  // the key shown after the caption, e.g. L"F1"; null for none
};

// The menus of one table under one root: a menu bar, or a popup that holds popups.
class MenuTree {
public:
    // Throws Error when the system cannot make a menu, or a row's level does not follow its parent's.
    MenuTree(std::span<const MenuItemSpec> table, bool menuBar);

    HMENU root() const noexcept { return root_; }
    bool Has(UINT id) const noexcept;
    // The menu opened by a row of kind Menu.
    HMENU Submenu(UINT id) const;

    // Captions without the shortcut text; setting one keeps the entry's shortcut.
    std::wstring Caption(UINT id) const;
    void SetCaption(UINT id, const std::wstring& caption);

    // Hands the root to the window as its menu bar; the window destroys it from then on.
    void AttachTo(HWND window);

private:
    struct Entry {
        const MenuItemSpec* design;
        HMENU parent;
        UINT position;
        HMENU submenu;
    };
    const Entry* Lookup(UINT id) const noexcept;
    const Entry& Find(UINT id) const;

    UniqueMenu owned_;
    HMENU root_ = nullptr;
    std::vector<Entry> entries_;
};

// Entry states, by command id anywhere below `menu`.
void SetMenuItemChecked(HMENU menu, UINT id, bool checked);
void SetMenuItemEnabled(HMENU menu, UINT id, bool enabled);
bool IsMenuItemChecked(HMENU menu, UINT id);
bool IsMenuItemEnabled(HMENU menu, UINT id);

// The text of the entry at `position` of `menu`, as shown (shortcut included).
std::wstring MenuItemText(HMENU menu, UINT position);

}  // namespace pixgrab
