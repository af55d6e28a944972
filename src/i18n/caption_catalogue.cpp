/*
 * Holds one table of 36 rows naming each language text, the moment it is read and the control it
 * fills. Main window and folder chooser captions go to a CaptionSink by walking the table and
 * taking the rows whose moment matches, in table order. About and link-error texts come back as
 * structs instead. Every read goes through Read, which adds kTitlePrefix for three title targets.
 */
#include "i18n/caption_catalogue.h"

#include <algorithm>
#include <array>

namespace pixgrab {
namespace {

using enum CaptionMoment;
using enum CaptionTarget;

// Row order is read order. menu10, menu11 and menu02 each appear twice, once for a main menu item
// and once for its tray menu twin.
constexpr std::array<CaptionRow, 36> kCatalogue{{
    {L"marcos", L"marco01", MainWindowLoad, FrameVisor},
    {L"marcos", L"marco02", MainWindowLoad, FramePanel},
    {L"marcos", L"marco03", MainWindowLoad, Frame1},
    {L"marcos", L"marco04", MainWindowLoad, Frame2},
    {L"marcos", L"marco05", MainWindowLoad, Frame3},
    {L"botones", L"boton03", MainWindowLoad, ExplorarButton},
    {L"etiquetas", L"etiqueta01", MainWindowLoad, Label1},
    {L"titulos", L"titulo01", MainWindowLoad, MainTitle},
    {L"menus", L"menu01", MainWindowLoad, MenuArchivo},
    {L"menus", L"menu06", MainWindowLoad, MenuAyuda},
    {L"menus", L"menu03", MainWindowLoad, MenuOpciones},
    {L"menus", L"menu02", MainWindowLoad, MnuSalir},
    {L"menus", L"menu07", MainWindowLoad, MnuHistorial},
    {L"menus", L"menu05", MainWindowLoad, MnuVerAyuda},
    {L"menus", L"menu09", MainWindowLoad, MnuAcercaDe},
    {L"menus", L"menu08", MainWindowLoad, MnuSitioWeb},
    {L"menus", L"menu10", MainWindowLoad, MnuIniciar},
    {L"menus", L"menu11", MainWindowLoad, MnuParar},
    {L"menus", L"menu10", MainWindowLoad, MPopStart},
    {L"menus", L"menu11", MainWindowLoad, MPopStop},
    {L"menus", L"menu04", MainWindowLoad, MPopRestore},
    {L"menus", L"menu02", MainWindowLoad, MPopExit},
    {L"etiquetas", L"etiqueta06", FolderChooserLoad, Label2},
    {L"botones", L"boton01", FolderChooserLoad, Aceptar},
    {L"botones", L"boton02", FolderChooserLoad, Cancelar},
    {L"titulos", L"titulo03", FolderChooserLoad, ChooserTitle},
    {L"etiquetas", L"etiqueta02", AboutBox, AboutLine3},
    {L"etiquetas", L"etiqueta03", AboutBox, AboutLine6},
    {L"etiquetas", L"etiqueta07", AboutBox, AboutLine9},
    {L"etiquetas", L"etiqueta04", AboutBox, AboutLine12},
    {L"idioma", L"nombreautor", AboutBox, AboutLine13},
    {L"idioma", L"emailautor", AboutBox, AboutLine14},
    {L"titulos", L"titulo05", AboutBox, AboutTitle},
    {L"errores", L"error01", LinkFailure, WebLinkError},
    {L"errores", L"error02", LinkFailure, HelpError},
    {L"titulos", L"titulo04", LinkFailure, LinkErrorTitle},
}};

// AboutTitle is not among these; the About box adds a suffix elsewhere instead of this prefix.
bool TakesTitlePrefix(CaptionTarget target) {
    return target == MainTitle || target == ChooserTitle || target == LinkErrorTitle;
}

// Finds the row by its target through a projection; each target appears in exactly one row of the
// table.
const CaptionRow& RowFor(CaptionTarget target) { return *std::ranges::find(kCatalogue, target, &CaptionRow::target); }

std::wstring Read(const CaptionRow& row, const Lookup& lookup) {
    std::wstring value = lookup(row.section, row.key);
    // For example, titulo01 read as "X" becomes "Vexa Pixgrab - X".
    return TakesTitlePrefix(row.target) ? kTitlePrefix + value : value;
}

// The lookup runs once per matching row, and each value reaches the sink at once, so earlier
// captions are already set when a later lookup runs.
void ApplyRows(CaptionMoment when, CaptionSink& sink, const Lookup& lookup) {
    for (const CaptionRow& row : kCatalogue) {
        if (row.when == when) sink.SetCaption(row.target, Read(row, lookup));
    }
}

LinkErrorTexts ReadLinkError(CaptionTarget textTarget, const Lookup& lookup) {
    // The text first, then the title.
    LinkErrorTexts texts;
    // The message text is read before the title.
    texts.text = Read(RowFor(textTarget), lookup);
    texts.title = Read(RowFor(LinkErrorTitle), lookup);
    return texts;
}

}  // namespace

std::span<const CaptionRow> CaptionCatalogue() { return kCatalogue; }

std::vector<LanguageKey> RequiredLanguageKeys() {
    std::vector<LanguageKey> keys;
    for (const CaptionRow& row : kCatalogue) {
        const LanguageKey key{row.section, row.key};
        // Keeps the first occurrence, so the 36 rows yield 33 distinct keys in catalogue order;
        // the linear search is cheap at this size.
        if (std::ranges::find(keys, key) == keys.end()) keys.push_back(key);
    }
    return keys;
}

void ApplyMainWindowCaptions(CaptionSink& sink, const Lookup& lookup) { ApplyRows(MainWindowLoad, sink, lookup); }

void ApplyFolderChooserCaptions(CaptionSink& sink, const Lookup& lookup) { ApplyRows(FolderChooserLoad, sink, lookup); }

AboutTexts ReadAboutTexts(const Lookup& lookup) {
    AboutTexts texts;
    for (const CaptionRow& row : kCatalogue) {
        if (row.when != AboutBox) continue;
        // The AboutBox targets take no title prefix, so every value, title included, is stored
        // exactly as read.
        std::wstring value = Read(row, lookup);
        switch (row.target) {
            case AboutLine3: texts.line3 = std::move(value); break;
            case AboutLine6: texts.line6 = std::move(value); break;
            case AboutLine9: texts.line9 = std::move(value); break;
            case AboutLine12: texts.line12 = std::move(value); break;
            case AboutLine13: texts.line13 = std::move(value); break;
            case AboutLine14: texts.line14 = std::move(value); break;
            case AboutTitle: texts.title = std::move(value); break;
            default: break;
        }
    }
    return texts;
}

// WebLinkError's row reads error01; HelpError's row reads error02.
LinkErrorTexts ReadWebLinkError(const Lookup& lookup) { return ReadLinkError(WebLinkError, lookup); }

LinkErrorTexts ReadHelpError(const Lookup& lookup) { return ReadLinkError(HelpError, lookup); }

}  // namespace pixgrab
