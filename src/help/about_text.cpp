/*
 * Reads the About box's seven language texts through a table that pairs each key with the
 * AboutTexts member it fills, then places them among fixed lines and joins the fourteen lines into
 * one message with its title. ReadAboutTexts finishes every lookup before ComposeAboutBox builds
 * anything. AboutTextKeys hands out the same keys in the same order.
 */
#include "help/about_text.h"

#include <array>
#include <string_view>

#include "win32/product.h"

namespace pixgrab {
namespace {

// Each text's key and the line it fills.
struct AboutTextRow {
    LanguageKey key;
    // A pointer to member, so one loop in ReadAboutTexts can fill all seven fields.
    std::wstring AboutTexts::*field;
};
constexpr AboutTextRow kAboutRows[] = {
    {{L"etiquetas", L"etiqueta02"}, &AboutTexts::line3},  {{L"etiquetas", L"etiqueta03"}, &AboutTexts::line6},
    {{L"etiquetas", L"etiqueta07"}, &AboutTexts::line9},  {{L"etiquetas", L"etiqueta04"}, &AboutTexts::line12},
    {{L"idioma", L"nombreautor"}, &AboutTexts::line13},   {{L"idioma", L"emailautor"}, &AboutTexts::line14},
    {{L"titulos", L"titulo05"}, &AboutTexts::title},
};
// Built at compile time from kAboutRows, so the published key list and the read order cannot drift
// apart.
constexpr auto kAboutKeys = [] {
    std::array<LanguageKey, std::size(kAboutRows)> keys{};
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = kAboutRows[i].key;
    return keys;
}();

}  // namespace

std::span<const LanguageKey> AboutTextKeys() { return kAboutKeys; }

AboutTexts ReadAboutTexts(const TextLookup& lookup) {
    AboutTexts texts;
    // Lookups run in table order: etiqueta02 first, titulo05 last.
    for (const AboutTextRow& row : kAboutRows) texts.*row.field = lookup(row.key.section, row.key.key);
    return texts;
}

AboutBoxText ComposeAboutBox(const AboutTexts& texts) {
    const std::array<std::wstring_view, 14> lines{
        product::kNameAndVersion,
        kAboutOwnershipLine,
        texts.line3,
        kAboutFreeProgramLine,
        L"",
        texts.line6,
        product::kMakerHomePage,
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
        // The separator goes before every line but the first, so there is no trailing CR LF; an
        // empty entry yields a blank line, as in "a\r\n\r\nb".
        if (i != 0) box.message += L"\r\n";
        box.message += lines[i];
    }
    // For a language title "T", the result is "T" followed by the suffix.
    box.title = texts.title + product::kAboutTitleSuffix;
    return box;
}

AboutBoxText ReadAboutBox(const TextLookup& lookup) { return ComposeAboutBox(ReadAboutTexts(lookup)); }

}  // namespace pixgrab
