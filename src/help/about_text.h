#pragma once
// The About box is one message box of fourteen lines: fixed lines naming the product, its owner,
// the home page and the author's address, between the language file's lines.

#include <span>
#include <string>

#include "i18n/language_file.h"
#include "win32/product.h"
#include "win32/text.h"

namespace pixgrab {

inline constexpr wchar_t kAboutOwnershipLine[] = L"\u00A9 2026 " PIXGRAB_WIDEN(PIXGRAB_MAKER) L". Todos los derechos reservados.";
inline constexpr wchar_t kAboutFreeProgramLine[] = L"Este programa es gratuito y puede distribuirse libremente.";
inline constexpr wchar_t kAuthorEmail[] = L"autor@didadiverez.example";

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

// The keys of the seven texts, in the order they are read.
std::span<const LanguageKey> AboutTextKeys();

// All seven read in order before anything is shown.
AboutTexts ReadAboutTexts(const TextLookup& lookup = LookUpText);

struct AboutBoxText {
    std::wstring message;  // fourteen lines joined by CR LF, none after the last
    std::wstring title;    // the language title followed by " Vexa Pixgrab"
};

// Puts the language texts into their lines exactly as they were read.
AboutBoxText ComposeAboutBox(const AboutTexts& texts);

// Reads the seven texts (all of them first) and composes the box.
AboutBoxText ReadAboutBox(const TextLookup& lookup = LookUpText);

}  // namespace pixgrab
