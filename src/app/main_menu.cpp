#include "app/main_menu.h"

#include <span>

#include "app/command_ids.h"
#include "forms/errors.h"

namespace pixgrab {
namespace {

using enum MenuItemKind;

// The partner community site's name as a domain, with its access key on the first letter.
constexpr const wchar_t* kPartnerSiteCaption = L"&vialnet.example";

constexpr MenuItemSpec kMenuBar[] = {
    // name            kind       level caption               id                 checked disabled shortcut
    {L"archivo",       Menu,      0,    L"&Archivo",          0,                 false,  false,   nullptr},
    {L"mnusalir",      Command,   1,    L"&Salir",            ids::mnusalir,     false,  false,   nullptr},
    {L"mopciones",     Menu,      0,    L"&Opciones",         0,                 false,  false,   nullptr},
    // Capture is on from the start: the Start entry shows it.
    {L"mnuiniciar",    Command,   1,    L"&Iniciar",          ids::mnuiniciar,   true,   true,    nullptr},
    {L"mnuparar",      Command,   1,    L"&Parar",            ids::mnuparar,     false,  false,   nullptr},
    {L"ayuda",         Menu,      0,    L"A&yuda",            0,                 false,  false,   nullptr},
    {L"mnuverayuda",   Command,   1,    L"&Ayuda",            ids::mnuverayuda,  false,  false,   L"F1"},
    {L"mnuhistorial",  Command,   1,    L"&Historial",        ids::mnuhistorial, false,  false,   nullptr},
    {L"mnusep1",       Separator, 1,    L"-",                 0,                 false,  false,   nullptr},
    {L"mnusitioweb",   Command,   1,    L"&Sitio web...",     ids::mnusitioweb,  false,  false,   nullptr},
    {L"mnuvialnet",    Command,   1,    kPartnerSiteCaption,  ids::mnuvialnet,   false,  false,   nullptr},
    {L"mnusep2",       Separator, 1,    L"-",                 0,                 false,  false,   nullptr},
    {L"mnuacercade",   Command,   1,    L"A&cerca de...",     ids::mnuacercade,  false,  false,   nullptr},
};

constexpr MenuItemSpec kTrayMenu[] = {
    {L"mPopupSys",     Menu,      0,    L"&SysTray",          0,                 false,  false,   nullptr},
    {L"mPopRestore",   Command,   1,    L"&Restaurar",        ids::mPopRestore,  false,  false,   nullptr},
    {L"mpopespacio1",  Separator, 1,    L"-",                 0,                 false,  false,   nullptr},
    {L"mPopStart",     Command,   1,    L"&Iniciar",          ids::mPopStart,    true,   true,    nullptr},
    {L"mPopStop",      Command,   1,    L"&Parar",            ids::mPopStop,     false,  false,   nullptr},
    {L"mpopespacio",   Separator, 1,    L"-",                 0,                 false,  false,   nullptr},
    {L"mPopExit",      Command,   1,    L"&Salir",            ids::mPopExit,     false,  false,   nullptr},
};

bool InTable(std::span<const MenuItemSpec> table, std::wstring_view name) {
    for (const MenuItemSpec& design : table) {
        if (name == design.name) return true;
    }
    return false;
}

}  // namespace

MainMenus::MainMenus() : bar_(kMenuBar, true), tray_(kTrayMenu, false) {}

MenuTree& MainMenus::TreeOf(std::wstring_view name) { return InTable(kMenuBar, name) ? bar_ : tray_; }

const MenuTree& MainMenus::TreeOf(std::wstring_view name) const {
    return InTable(kMenuBar, name) ? bar_ : tray_;
}

UINT MainMenus::Id(std::wstring_view name) const { return TreeOf(name).Id(name); }

std::wstring MainMenus::Caption(std::wstring_view name) const { return TreeOf(name).Caption(name); }

void MainMenus::SetCaption(std::wstring_view name, const std::wstring& caption) {
    TreeOf(name).SetCaption(name, caption);
}

std::wstring MainMenus::DesignCaption(std::wstring_view name) {
    for (std::span<const MenuItemSpec> table : {std::span<const MenuItemSpec>(kMenuBar), std::span<const MenuItemSpec>(kTrayMenu)}) {
        for (const MenuItemSpec& design : table) {
            if (name == design.name) return design.caption;
        }
    }
    throw Error(L"There is no menu entry named " + std::wstring(name));
}

UniqueAccelerators CreateMainAccelerators() {
    ACCEL keys[] = {{FVIRTKEY, VK_F1, static_cast<WORD>(ids::mnuverayuda)}};
    UniqueAccelerators table(::CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys))));
    if (!table) ThrowLastError(L"Cannot create the keyboard shortcuts");
    return table;
}

}  // namespace pixgrab
