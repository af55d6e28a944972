#pragma once
// Every text the program takes from the language file: which section and key, when it is read and
// where the value goes. One table, walked in order; the windows receive the values through a sink.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/language_file.h"

namespace pixgrab {

enum class CaptionTarget {
    // Main window, read once while it loads.
    FrameVisor,
    FramePanel,
    Frame1,
    Frame2,
    Frame3,
    ExplorarButton,
    Label1,
    MainTitle,
    MenuArchivo,
    MenuAyuda,
    MenuOpciones,
    MnuSalir,
    MnuHistorial,
    MnuVerAyuda,
    MnuAcercaDe,
    MnuSitioWeb,
    MnuIniciar,
    MnuParar,
    MPopStart,
    MPopStop,
    MPopRestore,
    MPopExit,
    // Folder chooser, read each time it opens.
    Label2,
    Aceptar,
    Cancelar,
    ChooserTitle,
    // About box, read each time it is requested.
    AboutLine3,
    AboutLine6,
    AboutLine9,
    AboutLine12,
    AboutLine13,
    AboutLine14,
    AboutTitle,
    // Link commands, read only when opening a link failed.
    WebLinkError,
    HelpError,
    LinkErrorTitle,
};

enum class CaptionMoment { MainWindowLoad, FolderChooserLoad, AboutBox, LinkFailure };

struct CaptionRow {
    std::wstring_view section;
    std::wstring_view key;
    CaptionMoment when;
    CaptionTarget target;
};

// The 36 rows in the order they are read.
std::span<const CaptionRow> CaptionCatalogue();

struct LanguageKey {
    std::wstring_view section;
    std::wstring_view key;
    friend bool operator==(const LanguageKey&, const LanguageKey&) = default;
};

// The distinct keys a complete language file holds, in catalogue order.
std::vector<LanguageKey> RequiredLanguageKeys();

// Window and message titles put this before the language value...
inline constexpr wchar_t kTitlePrefix[] = L"Vexa Pixgrab - ";
// ...and the About box puts this after it.
inline constexpr wchar_t kAboutTitleSuffix[] = L" Vexa Pixgrab";

using Lookup = std::function<std::wstring(std::wstring_view section, std::wstring_view key)>;

// Receives each caption as it is read. Title targets arrive with the fixed prefix already added.
class CaptionSink {
public:
    virtual void SetCaption(CaptionTarget target, const std::wstring& text) = 0;

protected:
    ~CaptionSink() = default;
};

// Rows 1-22: frames, button, label, title, main menu and tray menu, in table order.
void ApplyMainWindowCaptions(CaptionSink& sink, const Lookup& lookup = LookUpText);

// Rows 23-26: the folder chooser's label, buttons and title.
void ApplyFolderChooserCaptions(CaptionSink& sink, const Lookup& lookup = LookUpText);

// The About box's seven language texts as read, before any composing.
struct AboutTexts {
    std::wstring line3;   // etiqueta02
    std::wstring line6;   // etiqueta03, above the home page address
    std::wstring line9;   // etiqueta07, above the author's e-mail address
    std::wstring line12;  // etiqueta04, above the language file's author
    std::wstring line13;  // nombreautor
    std::wstring line14;  // emailautor
    std::wstring title;   // titulo05, before the suffix is added
};

// All seven read in table order before anything is shown.
AboutTexts ReadAboutTexts(const Lookup& lookup = LookUpText);

// A link command's error box: the message text, then its title (prefix included).
struct LinkErrorTexts {
    std::wstring text;
    std::wstring title;
};

// For the version-history, home page and partner site commands.
LinkErrorTexts ReadWebLinkError(const Lookup& lookup = LookUpText);
// For the help page command.
LinkErrorTexts ReadHelpError(const Lookup& lookup = LookUpText);

}  // namespace pixgrab
