#include "help/about_text.h"

#include <array>
#include <string_view>

#include "help/maker.h"

namespace pixgrab {

AboutBoxText ComposeAboutBox(const AboutTexts& texts) {
    const std::array<std::wstring_view, 14> lines{
        kAboutProductLine,
        kAboutOwnershipLine,
        texts.line3,
        kAboutFreeProgramLine,
        L"",
        texts.line6,
        kMakerHomePage,
        L"",
        texts.line9,
        kAuthorEmail,
        L"",
        texts.line12,
        texts.line13,
        texts.line14,
    };
    AboutBoxText box;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i != 0) box.message += L"\r\n";
        box.message += lines[i];
    }
    box.title = texts.title + kAboutTitleSuffix;
    return box;
}

AboutBoxText ReadAboutBox(const Lookup& lookup) { return ComposeAboutBox(ReadAboutTexts(lookup)); }

}  // namespace pixgrab
