#pragma once
// The About box is one message box of fourteen lines: fixed lines naming the product, its owner,
// the home page and the author's address, between the language file's lines.

#include <string>

#include "i18n/caption_catalogue.h"

namespace pixgrab {

inline constexpr wchar_t kAboutProductLine[] = L"Vexa Pixgrab 1.0";
inline constexpr wchar_t kAboutOwnershipLine[] = L"© 2026 DidaDiverez. Todos los derechos reservados.";
inline constexpr wchar_t kAboutFreeProgramLine[] = L"Este programa es gratuito y puede distribuirse libremente.";
inline constexpr wchar_t kAuthorEmail[] = L"autor@didadiverez.example";

struct AboutBoxText {
    std::wstring message;  // fourteen lines joined by CR LF, none after the last
    std::wstring title;    // the language title followed by " Vexa Pixgrab"
};

// Puts the language texts into their lines exactly as they were read.
AboutBoxText ComposeAboutBox(const AboutTexts& texts);

// Reads the seven texts (all of them first) and composes the box.
AboutBoxText ReadAboutBox(const Lookup& lookup = LookUpText);

}  // namespace pixgrab
