// Every text the program takes from the language file: each window's table, the About box's and
// the link errors' keys, and the shipped files that must hold them all.

#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cwctype>
#include <string>
#include <utility>
#include <vector>

#include "app/added_texts.h"
#include "app/main_ids.h"
#include "app/main_layout.h"
#include "dialogs/chooser_ids.h"
#include "dialogs/folder_chooser_layout.h"
#include "help/about_text.h"
#include "help/links.h"
#include "i18n/language_file.h"
#include "win32/product.h"
#include "win32/program_folder.h"
#include "win32/text.h"

namespace pixgrab {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// One request logged by RecordingLookup; PrintTo makes gmock show a mismatched element as
// section/key.
struct Asked {
    std::wstring section;
    std::wstring key;
    friend bool operator==(const Asked&, const Asked&) = default;
    friend void PrintTo(const Asked& a, std::ostream* os) { *os << NarrowUtf8(a.section + L"/" + a.key); }
};

// A language file in memory that answers "<section>/<key>" and remembers what was asked.
class RecordingLookup {
public:
    // The returned lookup captures this, so the RecordingLookup must outlive every call made
    // through it. Each call is appended to asked and answered with its own "section/key", so a
    // test can see where each read text ends up.
    TextLookup AsLookup() {
        return [this](std::wstring_view section, std::wstring_view key) {
            asked.push_back({std::wstring(section), std::wstring(key)});
            return std::wstring(section) + L"/" + std::wstring(key);
        };
    }
    // Requests in call order, with repeats kept.
    std::vector<Asked> asked;
};

// Where each row of a window's table puts its text, and from which key.
using Placed = std::pair<UINT, std::wstring>;
// Turns a window's text table into (control id, "section/key") pairs in table order, so the table
// can be compared as a whole.
std::vector<Placed> Places(std::span<const TextPlace> table) {
    std::vector<Placed> places;
    for (const TextPlace& place : table)
        places.emplace_back(place.id, std::wstring(place.section) + L"/" + std::wstring(place.key));
    return places;
}

// ElementsAreArray compares position by position, so the order is checked too. Shared keys appear
// once per control they label; for example, startCapture and trayStart both read menus/menu10.
TEST(MainWindowTexts, TwentyTwoPlacesInReadingOrderEachWithItsOwnCopyOfSharedKeys) {
    using namespace ids;
    EXPECT_THAT(Places(MainWindowTexts()),
                ElementsAreArray(std::vector<Placed>{
                    {previewFrame, L"marcos/marco01"},   {listFrame, L"marcos/marco02"},
                    {formatFrame, L"marcos/marco03"},    {folderFrame, L"marcos/marco04"},
                    {jpegFrame, L"marcos/marco05"},      {browseButton, L"botones/boton03"},
                    {progressiveLabel, L"etiquetas/etiqueta01"}, {kWindowTitle, L"titulos/titulo01"},
                    {fileMenu, L"menus/menu01"},         {helpMenu, L"menus/menu06"},
                    {optionsMenu, L"menus/menu03"},      {exitNow, L"menus/menu02"},
                    {openHistory, L"menus/menu07"},      {openHelp, L"menus/menu05"},
                    {showAbout, L"menus/menu09"},        {openHomePage, L"menus/menu08"},
                    {startCapture, L"menus/menu10"},     {stopCapture, L"menus/menu11"},
                    {trayStart, L"menus/menu10"},        {trayStop, L"menus/menu11"},
                    {trayRestore, L"menus/menu04"},      {trayExit, L"menus/menu02"},
                }));
}

TEST(FolderChooserTexts, FourPlacesWithTheTitleLast) {
    using namespace chooser_ids;
    EXPECT_THAT(Places(FolderChooserTexts()),
                ElementsAre(Placed{promptLabel, L"etiquetas/etiqueta06"}, Placed{acceptButton, L"botones/boton01"},
                            Placed{cancelButton, L"botones/boton02"}, Placed{kWindowTitle, L"titulos/titulo03"}));
}

// Every key the program ever asks for, once each.
std::vector<LanguageKey> EveryLanguageKey() {
    std::vector<LanguageKey> keys;
    const auto add = [&](LanguageKey key) {
        // The linear search keeps first-seen order and drops repeats, so menus/menu10, read by two
        // controls, is listed once.
        if (std::ranges::find(keys, key) == keys.end()) keys.push_back(key);
    };
    for (const TextPlace& place : MainWindowTexts()) add({place.section, place.key});
    for (const TextPlace& place : FolderChooserTexts()) add({place.section, place.key});
    for (const LanguageKey& key : AboutTextKeys()) add(key);
    // The four link commands' error keys all go under errores; add keeps a single copy of any key
    // the commands share.
    for (LinkCommand command : {LinkCommand::Help, LinkCommand::History, LinkCommand::HomePage, LinkCommand::Partner})
        add({L"errores", LinkErrorKey(command)});
    add(kLinkErrorTitleKey);
    return keys;
}

// The 33 expected keys include no etiquetas/etiqueta05.
TEST(LanguageTexts, TheProgramAsksForExactlyTheThirtyThreeKeysALanguageFileHolds) {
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
    // The comparison ignores order but checks each key and the count, so a missing, extra or
    // repeated key fails.
    EXPECT_THAT(EveryLanguageKey(), testing::UnorderedElementsAreArray(expected));
}

TEST(AboutBox, ReadsSevenTextsInOrderAndComposesFourteenLines) {
    RecordingLookup lookup;
    // ReadAboutBox reads through the given lookup and composes the box. With RecordingLookup each
    // read text is its own section/key, so the expected message shows where each one lands.
    const AboutBoxText box = ReadAboutBox(lookup.AsLookup());

    // The order of reads is checked exactly; for example, etiqueta07 is read before etiqueta04.
    EXPECT_THAT(lookup.asked, ElementsAre(Asked{L"etiquetas", L"etiqueta02"}, Asked{L"etiquetas", L"etiqueta03"},
                                          Asked{L"etiquetas", L"etiqueta07"}, Asked{L"etiquetas", L"etiqueta04"},
                                          Asked{L"idioma", L"nombreautor"}, Asked{L"idioma", L"emailautor"},
                                          Asked{L"titulos", L"titulo05"}));
    const std::wstring expected = std::wstring(L"Vexa Pixgrab 1.0\r\n") + kAboutOwnershipLine +
                                  L"\r\netiquetas/etiqueta02\r\n" + kAboutFreeProgramLine +
                                  L"\r\n\r\netiquetas/etiqueta03\r\n" + product::kMakerHomePage +
                                  L"\r\n\r\netiquetas/etiqueta07\r\nautor@didadiverez.example\r\n\r\n"
                                  L"etiquetas/etiqueta04\r\nidioma/nombreautor\r\nidioma/emailautor";
    EXPECT_EQ(box.message, expected);
    // The title is the read text, a space and the fixed product name.
    EXPECT_EQ(box.title, L"titulos/titulo05 Vexa Pixgrab");
}

// Splits on CRLF pairs only, so a lone \n stays inside a line; for example, "a\r\nb" gives {"a",
// "b"}.
std::vector<std::wstring> Lines(const std::wstring& message) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    // After each match, start moves two characters past it to step over the pair.
    for (size_t at; (at = message.find(L"\r\n", start)) != std::wstring::npos; start = at + 2)
        lines.push_back(message.substr(start, at - start));
    // The piece after the last CRLF is always pushed, even when empty, so n separators give n+1
    // lines.
    lines.push_back(message.substr(start));
    return lines;
}

TEST(AboutBox, FixedLinesAreTheSameInEveryLanguageAndTextsStayAsRead) {
    // The Spanish texts hold an accented letter and an ampersand, and the English ones hold
    // leading and trailing blanks. The checks below show that ComposeAboutBox keeps them as given.
    const AboutTexts spanish{L"Guarda capturas.", L"Visite:",         L"Escriba a:", L"Traducci\u00F3n:",
                             L"Ana & Luis",       L"ana@example.org", L"Acerca de"};
    const AboutTexts english{L" Saves captures ", L"Visit:", L"Write to:", L"Translation:", L"Ann",
                             L"ann@example.org",  L"About"};
    const AboutBoxText es = ComposeAboutBox(spanish);
    const AboutBoxText en = ComposeAboutBox(english);
    const std::vector<std::wstring> esLines = Lines(es.message);
    const std::vector<std::wstring> enLines = Lines(en.message);

    ASSERT_EQ(esLines.size(), 14u);
    ASSERT_EQ(enLines.size(), 14u);
    // Thirteen \n and thirteen \r alongside 14 lines mean every break is a CRLF pair, with no lone
    // \r or \n.
    EXPECT_EQ(std::ranges::count(es.message, L'\n'), 13);
    EXPECT_EQ(std::ranges::count(es.message, L'\r'), 13);
    // Lines are counted from 1 and indexes from 0; these fixed lines must match in both languages.
    for (int line : {1, 2, 4, 7, 10}) EXPECT_EQ(esLines[line - 1], enLines[line - 1]) << "line " << line;
    for (int line : {5, 8, 11}) EXPECT_EQ(esLines[line - 1], L"") << "line " << line;
    EXPECT_EQ(esLines[6], product::kMakerHomePage);
    EXPECT_EQ(esLines[12], L"Ana & Luis");
    EXPECT_EQ(enLines[2], L" Saves captures ");
    EXPECT_EQ(es.title, L"Acerca de Vexa Pixgrab");
    EXPECT_EQ(en.title, L"About Vexa Pixgrab");
}

// The language files the build puts beside the program.
class ShippedLanguageFile : public testing::TestWithParam<const wchar_t*> {
protected:
    // Each parameter begins with a backslash, so it is appended straight to ProgramFolder.
    std::wstring Path() const { return ProgramFolder() + GetParam(); }
};

TEST_P(ShippedLanguageFile, HoldsEveryKeyWithAValue) {
    // Checks that the file exists first; otherwise LookUpTextIn would return nothing and every key
    // would be reported missing.
    ASSERT_NE(::GetFileAttributesW(Path().c_str()), INVALID_FILE_ATTRIBUTES) << NarrowUtf8(Path());
    for (const LanguageKey& key : EveryLanguageKey()) {
        const std::optional<std::wstring> value = LookUpTextIn(Path(), key.section, key.key);
        EXPECT_TRUE(value.has_value()) << NarrowUtf8(std::wstring(key.section) + L"/" + std::wstring(key.key));
    }
}

TEST_P(ShippedLanguageFile, CaptionsCarryOneAccessKeyAndFramesTheirBlanks) {
    for (const LanguageKey& row : EveryLanguageKey()) {
        // A missing value becomes empty and then fails its section's checks, instead of being
        // skipped.
        const std::wstring value = LookUpTextIn(Path(), row.section, row.key).value_or(L"");
        const std::string where = NarrowUtf8(std::wstring(row.section) + L"/" + std::wstring(row.key));
        if (row.section == L"botones" || row.section == L"menus") {
            const size_t marker = value.find(L'&');
            // A button or menu caption needs an ampersand followed by a character other than a
            // blank, and no second ampersand; for example, "A&cerca de..." passes.
            EXPECT_TRUE(marker != std::wstring::npos && marker + 1 < value.size() && value[marker + 1] != L' ')
                << where;
            EXPECT_EQ(value.find(L'&', marker + 1), std::wstring::npos) << where;
        }
        if (row.section == L"marcos") {
            // A frame caption starts and ends with a blank and holds more than those two
            // characters.
            EXPECT_TRUE(value.size() > 2 && value.front() == L' ' && value.back() == L' ') << where;
        }
        // A file saved as UTF-8 by mistake shows up as "Ã" pairs once decoded as Windows-1252.
        EXPECT_EQ(value.find(L'\u00C3'), std::wstring::npos) << where;
    }
}

// The texts that came later are in both shipped files, though a file may lack them: each has a
// value, a menu entry one access key, and the image list's menu no key twice.
TEST_P(ShippedLanguageFile, HoldsEveryAddedTextWithDistinctAccessKeysInTheImageListsMenu) {
    // Upper-cased access keys of the menus entries checked so far.
    std::wstring accessKeys;
    for (const OptionalText& text : AddedTexts()) {
        const std::string where = NarrowUtf8(std::wstring(text.key.section) + L"/" + std::wstring(text.key.key));
        const std::optional<std::wstring> value = LookUpTextIn(Path(), text.key.section, text.key.key);
        ASSERT_TRUE(value.has_value()) << where;
        EXPECT_EQ(value->find(L'\u00C3'), std::wstring::npos) << where;
        // Only menus entries carry access keys; errores texts stop after the value and encoding
        // checks.
        if (text.key.section != L"menus") continue;
        const size_t marker = value->find(L'&');
        ASSERT_TRUE(marker != std::wstring::npos && marker + 1 < value->size()) << where;
        EXPECT_EQ(value->find(L'&', marker + 1), std::wstring::npos) << where;
        // towupper makes "&a" and "&A" count as the same access key.
        const wchar_t key = static_cast<wchar_t>(std::towupper((*value)[marker + 1]));
        EXPECT_EQ(accessKeys.find(key), std::wstring::npos) << where << " repeats an access key";
        accessKeys += key;
    }
}

TEST(AddedTexts, AreKeysNoFileHadBeforeInTheFilesOwnStyleWithBuiltInEnglish) {
    const std::vector<LanguageKey> required = EveryLanguageKey();
    for (const OptionalText& text : AddedTexts()) {
        const std::string where = NarrowUtf8(std::wstring(text.key.section) + L"/" + std::wstring(text.key.key));
        // An added text must not be one of the required keys.
        EXPECT_EQ(std::ranges::find(required, text.key), required.end()) << where << " is one of the required keys";
        // The keys follow the files' own naming: menus keys start with "menu" and errores keys
        // with "error".
        EXPECT_TRUE((text.key.section == L"menus" && text.key.key.starts_with(L"menu")) ||
                    (text.key.section == L"errores" && text.key.key.starts_with(L"error")))
            << where;
        EXPECT_FALSE(text.english.empty()) << where;
    }
    // The built-in English is the English file's own text.
    for (const OptionalText& text : AddedTexts()) {
        // The optional from the English file must hold exactly the built-in text, so an absent key
        // fails too.
        EXPECT_EQ(LookUpTextIn(ProgramFolder() + L"\\lang\\english.lng", text.key.section, text.key.key),
                  std::wstring(text.english));
    }
}

// Parameter index 0 is named Spanish and index 1 English, following the order of the Values list.
INSTANTIATE_TEST_SUITE_P(Files, ShippedLanguageFile, testing::Values(L"\\idioma.lng", L"\\lang\\english.lng"),
                         [](const testing::TestParamInfo<const wchar_t*>& info) {
                             return info.index == 0 ? std::string("Spanish") : std::string("English");
                         });

TEST(ShippedSpanishFile, GivesTheMainTitleWithItsAccents) {
    if (::GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << ::GetACP();
    EXPECT_EQ(LookUpTextIn(ProgramFolder() + L"\\idioma.lng", L"titulos", L"titulo01"),
              L"Capturando Im\u00E1genes F\u00E1cilmente");
    // A frame caption keeps its framing blanks and its accented letter.
    EXPECT_EQ(LookUpTextIn(ProgramFolder() + L"\\idioma.lng", L"marcos", L"marco05"), L" Compresi\u00F3n JPG ");
}

}  // namespace
}  // namespace pixgrab
