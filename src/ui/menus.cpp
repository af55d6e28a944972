/*
 * Builds Win32 menus from a flat table whose rows say by their level how deep they sit, and gives
 * code access to the entries by id afterwards. The constructor walks the table once, keeping a
 * stack of the open menus so each row is appended to the menu of its level, and records each row's
 * parent menu and position. Lookup, Find and the caption methods work through that record, while
 * the free functions use the system's by-command search. The root is owned until AttachTo hands it
 * to a window.
 */
#include "ui/menus.h"

#include "win32/errors.h"

namespace pixgrab {
namespace {

// A tab separates the caption from the shortcut, so the menu shows the shortcut in its own column;
// Caption later cuts the text at that tab. A null shortcut returns the caption unchanged.
std::wstring WithShortcut(const std::wstring& caption, const wchar_t* shortcut) {
    return shortcut ? caption + L"\t" + shortcut : caption;
}

// Appends one row at the end of `menu`. A separator sets only its type; any other row gets text,
// checked and disabled state, and either a submenu or a command id as its mask, never both.
void Append(HMENU menu, const MenuItemSpec& design, HMENU submenu) {
    MENUITEMINFOW item{};
    item.cbSize = sizeof(item);
    // Declared outside the branch because dwTypeData points into it and must stay valid until
    // InsertMenuItemW returns.
    std::wstring text;
    if (design.kind == MenuItemKind::Separator) {
        item.fMask = MIIM_FTYPE;
        item.fType = MFT_SEPARATOR;
    } else {
        text = WithShortcut(design.caption, design.shortcut);
        item.fMask = MIIM_STRING | MIIM_STATE | (submenu ? MIIM_SUBMENU : MIIM_ID);
        item.dwTypeData = text.data();
        item.fState = (design.checked ? MFS_CHECKED : 0) | (design.disabled ? MFS_DISABLED : 0);
        item.wID = design.id;
        item.hSubMenu = submenu;
    }
    // Inserting by position at GetMenuItemCount appends after the last item, which the constructor
    // relies on to know each entry's position.
    if (!::InsertMenuItemW(menu, ::GetMenuItemCount(menu), TRUE, &item)) {
        ThrowLastError(std::wstring(L"Cannot add the menu entry ") + design.name);
    }
}

}  // namespace

MenuTree::MenuTree(std::span<const MenuItemSpec> table, bool menuBar) {
    owned_.reset(menuBar ? ::CreateMenu() : ::CreatePopupMenu());
    if (!owned_) ThrowLastError(L"Cannot create a menu");
    root_ = owned_.get();

    // For example, a level-0 Menu row pushes its submenu as open[1], following level-1 rows go
    // into it, and a later level-0 row shrinks open back to one element, closing that submenu.
    std::vector<HMENU> open{root_};  // open[level] receives the rows of that level
    for (const MenuItemSpec& design : table) {
        // A row may go at most one level deeper than the last open menu: a level-2 row right after
        // a level-0 command finds open.size() of 1 and throws.
        if (design.level < 0 || static_cast<size_t>(design.level) >= open.size()) {
            throw Error(std::wstring(L"The menu entry ") + design.name + L" has no menu above it");
        }
        open.resize(static_cast<size_t>(design.level) + 1);
        HMENU parent = open.back();
        HMENU submenu = nullptr;
        if (design.kind == MenuItemKind::Menu) {
            // Once appended, the submenu belongs to its parent and goes with it.
            UniqueMenu created(::CreatePopupMenu());
            if (!created) ThrowLastError(L"Cannot create a menu");
            Append(parent, design, created.get());
            // Released only after Append succeeded, so if Append throws, `created` still destroys
            // the new popup.
            submenu = created.release();
            open.push_back(submenu);
        } else {
            Append(parent, design, nullptr);
        }
        // Append always adds at the end of `parent`, so the new row is its last item.
        entries_.push_back(Entry{&design, parent, static_cast<UINT>(::GetMenuItemCount(parent) - 1), submenu});
    }
}

const MenuTree::Entry* MenuTree::Lookup(UINT id) const noexcept {
    // Id 0 marks rows that code never looks up, so it never matches; with duplicate ids the first
    // row in table order wins.
    if (id == 0) return nullptr;
    for (const Entry& entry : entries_) {
        if (id == entry.design->id) return &entry;
    }
    return nullptr;
}

const MenuTree::Entry& MenuTree::Find(UINT id) const {
    if (const Entry* entry = Lookup(id)) return *entry;
    throw Error(L"There is no menu entry of id " + std::to_wstring(id));
}

bool MenuTree::Has(UINT id) const noexcept { return Lookup(id) != nullptr; }

HMENU MenuTree::Submenu(UINT id) const { return Find(id).submenu; }

std::wstring MenuTree::Caption(UINT id) const {
    const Entry& entry = Find(id);
    std::wstring text = MenuItemText(entry.parent, entry.position);
    // Only rows with a shortcut had a tab added, so only their text is cut.
    if (entry.design->shortcut) text = text.substr(0, text.find(L'\t'));
    return text;
}

void MenuTree::SetCaption(UINT id, const std::wstring& caption) {
    const Entry& entry = Find(id);
    std::wstring text = WithShortcut(caption, entry.design->shortcut);
    MENUITEMINFOW item{};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_STRING;
    item.dwTypeData = text.data();
    if (!::SetMenuItemInfoW(entry.parent, entry.position, TRUE, &item)) {
        ThrowLastError(std::wstring(L"Cannot set the caption of the menu entry ") + entry.design->name);
    }
}

void MenuTree::AttachTo(HWND window) {
    if (!::SetMenu(window, root_)) ThrowLastError(L"Cannot give the window its menu bar");
    // Released only after SetMenu succeeded, so on failure the tree still destroys the menu; root_
    // keeps the handle for the other methods.
    owned_.release();
}

void SetMenuItemChecked(HMENU menu, UINT id, bool checked) {
    ::CheckMenuItem(menu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void SetMenuItemEnabled(HMENU menu, UINT id, bool enabled) {
    ::EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

bool IsMenuItemChecked(HMENU menu, UINT id) {
    UINT state = ::GetMenuState(menu, id, MF_BYCOMMAND);
    // GetMenuState returns -1 when no entry has the id; that case reads as not checked.
    return state != static_cast<UINT>(-1) && (state & MF_CHECKED);
}

bool IsMenuItemEnabled(HMENU menu, UINT id) {
    UINT state = ::GetMenuState(menu, id, MF_BYCOMMAND);
    // A missing id reads as not enabled.
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

// The first call, without a buffer, only reports the text length in cch; the second reads into a
// buffer one longer for the terminator, then trims to the length copied. Any failure gives an
// empty string.
std::wstring MenuItemText(HMENU menu, UINT position) {
    MENUITEMINFOW item{};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_STRING;
    if (!::GetMenuItemInfoW(menu, position, TRUE, &item)) return {};
    std::wstring text(item.cch + 1, L'\0');
    item.dwTypeData = text.data();
    item.cch = static_cast<UINT>(text.size());
    if (!::GetMenuItemInfoW(menu, position, TRUE, &item)) return {};
    text.resize(item.cch);
    return text;
}

}  // namespace pixgrab
