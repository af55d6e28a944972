#include "app/main_menu.h"

#include "app/main_ids.h"
#include "help/links.h"
#include "win32/errors.h"

namespace pixgrab {
namespace {

using enum MenuItemKind;
using namespace ids;

constexpr MenuItemSpec kMenuBar[] = {
    // id             name              kind       level caption               checked disabled shortcut
    {fileMenu,        L"archivo",       Menu,      0,    L"&Archivo",          false,  false,   nullptr},
    {exitNow,         L"mnusalir",      Command,   1,    L"&Salir",            false,  false,   nullptr},
    {optionsMenu,     L"mopciones",     Menu,      0,    L"&Opciones",         false,  false,   nullptr},
    // Capture is on from the start: the Start entry shows it.
    {startCapture,    L"mnuiniciar",    Command,   1,    L"&Iniciar",          true,   true,    nullptr},
    {stopCapture,     L"mnuparar",      Command,   1,    L"&Parar",            false,  false,   nullptr},
    {helpMenu,        L"ayuda",         Menu,      0,    L"A&yuda",            false,  false,   nullptr},
    {openHelp,        L"mnuverayuda",   Command,   1,    L"&Ayuda",            false,  false,   L"F1"},
    {openHistory,     L"mnuhistorial",  Command,   1,    L"&Historial",        false,  false,   nullptr},
    {0,               L"mnusep1",       Separator, 1,    L"-",                 false,  false,   nullptr},
    {openHomePage,    L"mnusitioweb",   Command,   1,    L"&Sitio web...",     false,  false,   nullptr},
    {openPartnerSite, L"mnuvialnet",    Command,   1,    kPartnerMenuCaption,   false,  false,   nullptr},
    {0,               L"mnusep2",       Separator, 1,    L"-",                 false,  false,   nullptr},
    {showAbout,       L"mnuacercade",   Command,   1,    L"A&cerca de...",     false,  false,   nullptr},
};

constexpr MenuItemSpec kTrayMenu[] = {
    {trayMenu,        L"mPopupSys",     Menu,      0,    L"&SysTray",          false,  false,   nullptr},
    {trayRestore,     L"mPopRestore",   Command,   1,    L"&Restaurar",        false,  false,   nullptr},
    {0,               L"mpopespacio1",  Separator, 1,    L"-",                 false,  false,   nullptr},
    {trayStart,       L"mPopStart",     Command,   1,    L"&Iniciar",          true,   true,    nullptr},
    {trayStop,        L"mPopStop",      Command,   1,    L"&Parar",            false,  false,   nullptr},
    {0,               L"mpopespacio",   Separator, 1,    L"-",                 false,  false,   nullptr},
    {trayExit,        L"mPopExit",      Command,   1,    L"&Salir",            false,  false,   nullptr},
};

// Its captions come from keys that older language files lack, with built-in English instead.
constexpr MenuItemSpec kCaptureMenu[] = {
    {captureMenu,         L"mCaptura",        Menu,      0,    L"&Captura",              false,  false,   nullptr},
    {openCapture,         L"mCapAbrir",       Command,   1,    L"&Abrir",                false,  false,   nullptr},
    {showCaptureInFolder, L"mCapCarpeta",     Command,   1,    L"&Mostrar en la carpeta", false, false,   nullptr},
    {copyCapturePath,     L"mCapRuta",        Command,   1,    L"&Copiar ruta",          false,  false,   nullptr},
    {0,                   L"mCapEspacio",     Separator, 1,    L"-",                     false,  false,   nullptr},
    {deleteCapture,       L"mCapEliminar",    Command,   1,    L"&Eliminar",             false,  false,   nullptr},
};

}  // namespace

MainMenus::MainMenus() : bar_(kMenuBar, true), tray_(kTrayMenu, false), capture_(kCaptureMenu, false) {}

HMENU MainMenus::tray() const { return tray_.Submenu(trayMenu); }

HMENU MainMenus::captureMenu() const { return capture_.Submenu(ids::captureMenu); }

MenuTree& MainMenus::TreeOf(UINT id) {
    return const_cast<MenuTree&>(static_cast<const MainMenus*>(this)->TreeOf(id));
}

const MenuTree& MainMenus::TreeOf(UINT id) const {
    if (bar_.Has(id)) return bar_;
    return capture_.Has(id) ? capture_ : tray_;
}

std::wstring MainMenus::Caption(UINT id) const { return TreeOf(id).Caption(id); }

void MainMenus::SetCaption(UINT id, const std::wstring& caption) { TreeOf(id).SetCaption(id, caption); }

UniqueAccelerators CreateMainAccelerators() {
    ACCEL keys[] = {{FVIRTKEY, VK_F1, static_cast<WORD>(openHelp)}};
    UniqueAccelerators table(::CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys))));
    if (!table) ThrowLastError(L"Cannot create the keyboard shortcuts");
    return table;
}

}  // namespace pixgrab
