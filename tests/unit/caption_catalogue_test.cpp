/*
 * Tests the functions that read each window's captions, the link-error texts and the about box
 * through a lookup by section and key, and the shipped language files those keys must come from. A
 * recording lookup answers every key with "section/key" and logs each request. A recording sink
 * logs each caption with its target. Together they let the tests compare both the order of the
 * lookups and where each value landed. Title captions get a fixed prefix, and the about box is
 * built from seven looked-up texts plus fixed lines. The parameterized tests open both language
 * files beside the program and check every required key, the access-key markers, the frame blanks
 * and the encoding.
 */
#include "i18n/caption_catalogue.h"

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/program_folder.h"
#include "forms/text.h"
#include "help/about_text.h"
#include "help/maker.h"

namespace pixgrab {
namespace {

using enum CaptionTarget;
using testing::ElementsAre;
using testing::ElementsAreArray;

// One lookup request; equality lets the recorded list be compared with the expected requests in
// order.
struct Asked {
    std::wstring section;
    std::wstring key;
    friend bool operator==(const Asked&, const Asked&) = default;
    // Lets gtest print a failing request as "section/key" instead of raw bytes.
    friend void PrintTo(const Asked& a, std::ostream* os) { *os << NarrowUtf8(a.section + L"/" + a.key); }
};

// A language file in memory that answers "<section>/<key>" and remembers what was asked.
class RecordingLookup {
public:
    // The returned lookup captures this object, so it must not outlive it.
    Lookup AsLookup() {
        return [this](std::wstring_view section, std::wstring_view key) {
            asked.push_back({std::wstring(section), std::wstring(key)});
            return std::wstring(section) + L"/" + std::wstring(key);
        };
    }
    std::vector<Asked> asked;
};

class RecordingSink : public CaptionSink {
public:
    // Records each caption with its target in call order, so tests can check the order as well as
    // the content.
    void SetCaption(CaptionTarget target, const std::wstring& text) override { set.emplace_back(target, text); }
    std::vector<std::pair<CaptionTarget, std::wstring>> set;
};

using Set = std::pair<CaptionTarget, std::wstring>;

TEST(MainWindowCaptions, ReadsTwentyTwoRowsInOrderIntoTheirPlaces) {
    RecordingLookup lookup;
    RecordingSink sink;
    ApplyMainWindowCaptions(sink, lookup.AsLookup());

    // Each value names the key it came from, so this checks which key each control reads and the
    // order of all 22 calls; only the main title gets the prefix.
    EXPECT_THAT(sink.set, ElementsAreArray(std::vector<Set>{
                              {FrameVisor, L"marcos/marco01"},   {FramePanel, L"marcos/marco02"},
                              {Frame1, L"marcos/marco03"},       {Frame2, L"marcos/marco04"},
                              {Frame3, L"marcos/marco05"},       {ExplorarButton, L"botones/boton03"},
                              {Label1, L"etiquetas/etiqueta01"}, {MainTitle, L"Vexa Pixgrab - titulos/titulo01"},
                              {MenuArchivo, L"menus/menu01"},    {MenuAyuda, L"menus/menu06"},
                              {MenuOpciones, L"menus/menu03"},   {MnuSalir, L"menus/menu02"},
                              {MnuHistorial, L"menus/menu07"},   {MnuVerAyuda, L"menus/menu05"},
                              {MnuAcercaDe, L"menus/menu09"},    {MnuSitioWeb, L"menus/menu08"},
                              {MnuIniciar, L"menus/menu10"},     {MnuParar, L"menus/menu11"},
                              {MPopStart, L"menus/menu10"},      {MPopStop, L"menus/menu11"},
                              {MPopRestore, L"menus/menu04"},    {MPopExit, L"menus/menu02"},
                          }));
    // One lookup per row, the shared keys included: each place reads its own copy.
    EXPECT_EQ(lookup.asked.size(), 22u);
    // menu02, menu10 and menu11 each serve a main menu entry and a popup entry, so each is asked
    // for twice.
    for (const wchar_t* shared : {L"menu02", L"menu10", L"menu11"})
        EXPECT_EQ(std::ranges::count(lookup.asked, Asked{L"menus", shared}), 2) << NarrowUtf8(shared);
}

TEST(MainWindowCaptions, TitleIsThePrefixThenTheValueUnchanged) {
    RecordingSink sink;
    ApplyMainWindowCaptions(sink, [](std::wstring_view, std::wstring_view key) {
        // Every key but titulo01 yields "&x", so the title is the only caption whose accents must
        // survive.
        return key == L"titulo01" ? std::wstring(L"Capturando Im\u00E1genes F\u00E1cilmente") : std::wstring(L"&x");
    });
    EXPECT_THAT(sink.set,
                testing::Contains(Set{MainTitle, L"Vexa Pixgrab - Capturando Im\u00E1genes F\u00E1cilmente"}));
    // Captions keep their access-key marker; nothing is added to them.
    EXPECT_THAT(sink.set, testing::Contains(Set{MenuArchivo, L"&x"}));
}

TEST(FolderChooserCaptions, ReadsItsFourRowsWithThePrefixedTitleLast) {
    RecordingLookup lookup;
    RecordingSink sink;
    ApplyFolderChooserCaptions(sink, lookup.AsLookup());

    // Order matters here: the title is set after the label and both buttons.
    EXPECT_THAT(sink.set,
                ElementsAre(Set{Label2, L"etiquetas/etiqueta06"}, Set{Aceptar, L"botones/boton01"},
                            Set{Cancelar, L"botones/boton02"}, Set{ChooserTitle, L"Vexa Pixgrab - titulos/titulo03"}));
}

// Each error reads its own text first, then the shared title key titulo04.
TEST(LinkErrors, ReadTheTextFirstThenTheSharedTitle) {
    RecordingLookup web;
    const LinkErrorTexts webTexts = ReadWebLinkError(web.AsLookup());
    EXPECT_THAT(web.asked, ElementsAre(Asked{L"errores", L"error01"}, Asked{L"titulos", L"titulo04"}));
    EXPECT_EQ(webTexts.text, L"errores/error01");
    EXPECT_EQ(webTexts.title, L"Vexa Pixgrab - titulos/titulo04");

    RecordingLookup help;
    const LinkErrorTexts helpTexts = ReadHelpError(help.AsLookup());
    EXPECT_THAT(help.asked, ElementsAre(Asked{L"errores", L"error02"}, Asked{L"titulos", L"titulo04"}));
    EXPECT_EQ(helpTexts.text, L"errores/error02");
    EXPECT_EQ(helpTexts.title, L"Vexa Pixgrab - titulos/titulo04");
}

TEST(CaptionCatalogue, AsksForExactlyTheThirtyThreeKeysALanguageFileHolds) {
    const std::vector<LanguageKey> expected = {
        {L"marcos", L"marco01"},       {L"marcos", L"marco02"},       {L"marcos", L"marco03"},
        {L"marcos", L"marco04"},       {L"marcos", L"marco05"},       {L"botones", L"boton01"},
        {L"botones", L"boton02"},      {L"botones", L"boton03"},      {L"etiquetas", L"etiqueta01"},
        {L"etiquetas", L"etiqueta02"}, {L"etiquetas", L"etiqueta03"}, {L"etiquetas", L"etiqueta04"},
        {L"etiquetas", L"etiqueta06"}, {L"etiquetas", L"etiqueta07"}, {L"titulos", L"titulo01"},
        {L"titulos", L"titulo03"},     {L"titulos", L"titulo04"},     {L"titulos", L"titulo05"},
        {L"menus", L"menu01"},         {L"menus", L"menu02"},         {L"menus", L"menu03"},
        {L"menus", L"menu04"},         {L"menus", L"menu05"},         {L"menus", L"menu06"},
        {L"menus", L"menu07"},         {L"menus", L"menu08"},         {L"menus", L"menu09"},
        {L"menus", L"menu10"},         {L"menus", L"menu11"},         {L"errores", L"error01"},
        {L"errores", L"error02"},      {L"idioma", L"nombreautor"},   {L"idioma", L"emailautor"},
    };
    // Only the set of keys is compared, not their order; the catalogue's own row count is checked
    // separately and need not equal the key count.
    EXPECT_THAT(RequiredLanguageKeys(), testing::UnorderedElementsAreArray(expected));
    EXPECT_EQ(CaptionCatalogue().size(), 36u);
}

TEST(AboutBox, ReadsSevenTextsInOrderAndComposesFourteenLines) {
    RecordingLookup lookup;
    const AboutBoxText box = ReadAboutBox(lookup.AsLookup());

    // Asked in this order: the four labels, the translator's name and address, then the title.
    EXPECT_THAT(lookup.asked, ElementsAre(Asked{L"etiquetas", L"etiqueta02"}, Asked{L"etiquetas", L"etiqueta03"},
                                          Asked{L"etiquetas", L"etiqueta07"}, Asked{L"etiquetas", L"etiqueta04"},
                                          Asked{L"idioma", L"nombreautor"}, Asked{L"idioma", L"emailautor"},
                                          Asked{L"titulos", L"titulo05"}));
    // Fourteen lines joined by CRLF: the version, the ownership line, etiqueta02, the free-program
    // line, a blank, etiqueta03, the home page, a blank, etiqueta07, a fixed address, a blank,
    // etiqueta04, then the translator's name and address.
    const std::wstring expected = std::wstring(L"Vexa Pixgrab 1.0\r\n") + kAboutOwnershipLine +
                                  L"\r\netiquetas/etiqueta02\r\n" + kAboutFreeProgramLine +
                                  L"\r\n\r\netiquetas/etiqueta03\r\n" + kMakerHomePage +
                                  L"\r\n\r\netiquetas/etiqueta07\r\nautor@didadiverez.example\r\n\r\n"
                                  L"etiquetas/etiqueta04\r\nidioma/nombreautor\r\nidioma/emailautor";
    EXPECT_EQ(box.message, expected);
    // The title puts the looked-up text before the program name, with one blank between them.
    EXPECT_EQ(box.title, L"titulos/titulo05 Vexa Pixgrab");
}

// Splits on CRLF only; n separators give n+1 entries, so text ending in CRLF yields a trailing
// empty entry.
std::vector<std::wstring> Lines(const std::wstring& message) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (size_t at; (at = message.find(L"\r\n", start)) != std::wstring::npos; start = at + 2)
        lines.push_back(message.substr(start, at - start));
    lines.push_back(message.substr(start));
    return lines;
}

TEST(AboutBox, FixedLinesAreTheSameInEveryLanguageAndTextsStayAsRead) {
    const AboutTexts spanish{L"Guarda capturas.", L"Visite:",         L"Escriba a:", L"Traducci\u00F3n:",
                             L"Ana & Luis",       L"ana@example.org", L"Acerca de"};
    // The English first text has blanks at both ends, to check that texts are not trimmed.
    const AboutTexts english{L" Saves captures ", L"Visit:", L"Write to:", L"Translation:", L"Ann",
                             L"ann@example.org",  L"About"};
    const AboutBoxText es = ComposeAboutBox(spanish);
    const AboutBoxText en = ComposeAboutBox(english);
    const std::vector<std::wstring> esLines = Lines(es.message);
    const std::vector<std::wstring> enLines = Lines(en.message);

    ASSERT_EQ(esLines.size(), 14u);
    ASSERT_EQ(enLines.size(), 14u);
    EXPECT_EQ(std::ranges::count(es.message, L'\n'), 13);
    EXPECT_EQ(std::ranges::count(es.message, L'\r'), 13);
    for (int line : {1, 2, 4, 7, 10}) EXPECT_EQ(esLines[line - 1], enLines[line - 1]) << "line " << line;
    for (int line : {5, 8, 11}) EXPECT_EQ(esLines[line - 1], L"") << "line " << line;
    EXPECT_EQ(esLines[6], kMakerHomePage);
    EXPECT_EQ(esLines[12], L"Ana & Luis");
    EXPECT_EQ(enLines[2], L" Saves captures ");
    EXPECT_EQ(es.title, L"Acerca de Vexa Pixgrab");
    EXPECT_EQ(en.title, L"About Vexa Pixgrab");
}

// The language files the build puts beside the program.
class ShippedLanguageFile : public testing::TestWithParam<const wchar_t*> {
protected:
    // The parameter starts with a backslash, so it is appended straight to the folder.
    std::wstring Path() const { return ProgramFolder() + GetParam(); }
};

TEST_P(ShippedLanguageFile, HoldsEveryKeyWithAValue) {
    ASSERT_NE(::GetFileAttributesW(Path().c_str()), INVALID_FILE_ATTRIBUTES) << NarrowUtf8(Path());
    for (const LanguageKey& key : RequiredLanguageKeys()) {
        // Only the presence of each key is checked here; the content of the values is tested
        // below.
        const std::optional<std::wstring> value = LookUpTextIn(Path(), key.section, key.key);
        EXPECT_TRUE(value.has_value()) << NarrowUtf8(std::wstring(key.section) + L"/" + std::wstring(key.key));
    }
}

TEST_P(ShippedLanguageFile, CaptionsCarryOneAccessKeyAndFramesTheirBlanks) {
    for (const CaptionRow& row : CaptionCatalogue()) {
        // A missing key reads as empty, which then fails the checks below for buttons, menus and
        // frames instead of stopping the loop.
        const std::wstring value = LookUpTextIn(Path(), row.section, row.key).value_or(L"");
        const std::string where = NarrowUtf8(std::wstring(row.section) + L"/" + std::wstring(row.key));
        if (row.section == L"botones" || row.section == L"menus") {
            const size_t marker = value.find(L'&');
            // Exactly one '&', followed by a character other than a blank, so the marked access
            // key is visible.
            EXPECT_TRUE(marker != std::wstring::npos && marker + 1 < value.size() && value[marker + 1] != L' ')
                << where;
            EXPECT_EQ(value.find(L'&', marker + 1), std::wstring::npos) << where;
        }
        if (row.section == L"marcos") {
            // Frame captions must start and end with a blank and hold more than those two
            // characters.
            EXPECT_TRUE(value.size() > 2 && value.front() == L' ' && value.back() == L' ') << where;
        }
        // A file saved as UTF-8 by mistake shows up as "Ã" pairs once decoded as Windows-1252.
        EXPECT_EQ(value.find(L'\u00C3'), std::wstring::npos) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedLanguageFile, testing::Values(L"\\idioma.lng", L"\\lang\\english.lng"),
                         [](const testing::TestParamInfo<const wchar_t*>& info) {
                             // Names follow the order of the values above: index 0 is the Spanish
                             // file.
                             return info.index == 0 ? std::string("Spanish") : std::string("English");
                         });

TEST(ShippedSpanishFile, GivesTheMainTitleWithItsAccents) {
    // The expected accented text holds only when the ANSI code page is 1252, so the test is
    // skipped elsewhere.
    if (::GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << ::GetACP();
    EXPECT_EQ(LookUpTextIn(ProgramFolder() + L"\\idioma.lng", L"titulos", L"titulo01"),
              L"Capturando Im\u00E1genes F\u00E1cilmente");
    // The frame caption keeps the surrounding blanks stored in the file.
    EXPECT_EQ(LookUpTextIn(ProgramFolder() + L"\\idioma.lng", L"marcos", L"marco05"), L" Compresi\u00F3n JPG ");
}

}  // namespace
}  // namespace pixgrab
