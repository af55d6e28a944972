/*
 * Tests the language-file lookups. LookUpTextIn reads one section/key from a given path and
 * returns the text or nothing. LookUpText and LookUpTextOr read the file beside the program,
 * OptionalTextLookup turns a table of built-in texts into a lookup, and the language file error is
 * checked by its text and title and by a death test. The parameterized cases write their bytes
 * into a temporary folder and look up one key each. The tests of the real file beside the program
 * overwrite it and put the original bytes back after each case. Bytes above 127 are decoded
 * through the ANSI code page, so the cases that need Windows-1252 skip on other code pages.
 */
#include "i18n/language_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "support/files.h"
#include "support/temp_folder.h"
#include "win32/errors.h"
#include "win32/program_folder.h"
#include "win32/text.h"
#include "win32/product.h"

namespace pixgrab {
namespace {

namespace fs = std::filesystem;

using testing::TempFolder;

// One row of the parameterized lookup test: the bytes to write as the language file, the section
// and key asked for, and the result expected. The name becomes the test's name.
struct LookupCase {
    const char* name;
    std::string fileBytes;  // empty: no file at all
    const wchar_t* section;
    const wchar_t* key;
    std::optional<std::wstring> expected;
    // Set where the expected text holds characters above 127 that decode as written only when the
    // ANSI code page is 1252; the test skips such rows elsewhere.
    bool needsWindows1252 = false;
};

// Builds the long values in kFile, where 253 repeated letters plus one more make a 254-character
// value.
std::string Repeat(char c, size_t n) { return std::string(n, c); }

// Built-in texts for OptionalTextLookup. The "&Open" fallback for menus/menu12 is what the
// LookUpTextOr test expects whenever the file gives no value. The errores entry has a different
// key, so errores/menu12 matches neither entry, although both names appear in the table.
constexpr OptionalText kTexts[] = {{{L"menus", L"menu12"}, L"&Open"}, {{L"errores", L"error03"}, L"Not opened."}};

// Windows-1252 bytes written in octal: á \341, é \351, € \200, « \253, » \273.
const std::string kFile = std::string(
                              "[marcos]\r\n"
                              "marco01=\" Visor de Im\341genes \"\r\n"
                              "vacio=\r\n"
                              "[menus]\r\n"
                              "menu01=&Archivo\r\n"
                              "menu09=A&cerca de...\r\n"
                              "[titulos]\r\n"
                              "titulo01=Capturando Im\341genes F\341cilmente\r\n"
                              "euro=Precio 5 \200 \253ac\351nto\273\r\n") +
                          "largo254=" + Repeat('a', 253) + "Z\r\n" +  //
                          "largo300=" + Repeat('b', 253) + "Y" + Repeat('c', 46) + "\r\n";

// Fixture with no setup of its own; each row comes from GetParam.
class LookUpTextInTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LookUpTextInTest, ReturnsWhatTheReaderHoldsOrNothing) {
    const LookupCase& c = GetParam();
    // Skips before anything is written, so a skipped row leaves no temporary file behind.
    if (c.needsWindows1252 && ::GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << ::GetACP();
    TempFolder folder(L"pixgrab-lang");
    // With empty fileBytes the path names a file that is never written, which is the MissingFile
    // case. EmptyFile uses "\r\n" so that a real but contentless file is read instead.
    const std::wstring path = c.fileBytes.empty() ? folder / L"idioma.lng" : folder.Write(L"idioma.lng", c.fileBytes);

    // Compares whole optionals, so a value found where nullopt was expected fails, as well as a
    // wrong text.
    EXPECT_EQ(LookUpTextIn(path, c.section, c.key), c.expected);
}

// largo254 holds 253 'a' and a 'Z', 254 characters in all, and comes back whole. largo300 holds
// 253 'b', a 'Y' and 46 'c', 300 in all, and comes back as its first 254 characters, ending at the
// 'Y'. EmptyValue expects nothing rather than an empty string.
INSTANTIATE_TEST_SUITE_P(Cases, LookUpTextInTest,
                         ::testing::Values(LookupCase{"MissingFile", "", L"marcos", L"marco01", std::nullopt},
                                         LookupCase{"MissingSection", kFile, L"botones", L"boton01", std::nullopt},
                                         LookupCase{"MissingKey", kFile, L"marcos", L"marco02", std::nullopt},
                                         LookupCase{"KeyInAnotherSection", kFile, L"marcos", L"menu01", std::nullopt},
                                         LookupCase{"EmptyValue", kFile, L"marcos", L"vacio", std::nullopt},
                                         LookupCase{"EmptyFile", "\r\n", L"marcos", L"marco01", std::nullopt},
                                         LookupCase{"AccessKeyMarkerKept", kFile, L"menus", L"menu01", L"&Archivo"},
                                         LookupCase{"InnerMarkerKept", kFile, L"menus", L"menu09", L"A&cerca de..."},
                                         LookupCase{"QuotedValueKeepsItsBlanks", kFile, L"marcos", L"marco01",
                                                    L" Visor de Im\u00E1genes ", true},
                                         LookupCase{"Windows1252Accents", kFile, L"titulos", L"titulo01",
                                                    L"Capturando Im\u00E1genes F\u00E1cilmente", true},
                                         LookupCase{"Windows1252BeyondLatin1", kFile, L"titulos", L"euro",
                                                    L"Precio 5 \u20AC \u00ABac\u00E9nto\u00BB", true},
                                         LookupCase{"Exactly254CharactersWhole", kFile, L"titulos", L"largo254",
                                                    std::wstring(253, L'a') + L"Z"},
                                         LookupCase{"LongerValueCutAt254", kFile, L"titulos", L"largo300",
                                                    std::wstring(253, L'b') + L"Y"}),
                         [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

// The folder name holds characters that Windows-1252 cannot represent; the test checks that the
// lookup still opens the file inside it.
TEST(LookUpTextIn, FindsTheFileInAFolderWithANonLatinName) {
    TempFolder folder(L"pixgrab-lang-язык_言語");
    const std::wstring path = folder.Write(L"idioma.lng", "[menus]\r\nmenu01=&Archivo\r\n");
    // Confirms the file was written, so a failure below points at the lookup rather than the
    // setup.
    ASSERT_TRUE(fs::exists(path));

    EXPECT_EQ(LookUpTextIn(path, L"menus", L"menu01"), L"&Archivo");
}

// Three writes to one path: the second lookup must see the changed value and the third must see
// the key gone, so a lookup that kept an earlier result would fail.
TEST(LookUpTextIn, ReadsTheFileAnewOnEveryCall) {
    TempFolder folder(L"pixgrab-lang");
    const std::wstring path = folder.Write(L"idioma.lng", "[titulos]\r\ntitulo05=Acerca de\r\n");
    ASSERT_EQ(LookUpTextIn(path, L"titulos", L"titulo05"), L"Acerca de");

    folder.Write(L"idioma.lng", "[titulos]\r\ntitulo05=About\r\n");
    EXPECT_EQ(LookUpTextIn(path, L"titulos", L"titulo05"), L"About");

    folder.Write(L"idioma.lng", "[titulos]\r\n");
    EXPECT_EQ(LookUpTextIn(path, L"titulos", L"titulo05"), std::nullopt);
}

TEST(LanguageFilePath, IsTheProgramFolderJoinedWithTheFileName) {
    EXPECT_EQ(LanguageFilePath(), ProgramFolder() + L"\\idioma.lng");
}

TEST(LookUpText, ReadsTheLanguageFileBesideTheProgram) {
    // The build puts the Spanish file beside the test program as it does beside the real one.
    ASSERT_TRUE(fs::exists(LanguageFilePath())) << NarrowUtf8(LanguageFilePath());
    // The existence check comes first, so a missing file fails even on a code page where the text
    // comparison is skipped.
    if (::GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << ::GetACP();

    EXPECT_EQ(LookUpText(L"titulos", L"titulo01"), L"Capturando Im\u00E1genes F\u00E1cilmente");
}

// Texts that came after the first language files: the file's value when it has one, the built-in
// text otherwise, and never the language file error (which would end this test program).
TEST(LookUpTextOr, GivesTheFilesValueOrTheFallbackWithoutTheLanguageFileError) {
    // A case's fileBytes replace the real language file beside the program for that case.
    struct Case {
        const char* name;
        std::optional<std::string> fileBytes;  // nullopt: no language file at all
        std::wstring expected;
    };
    // KeyEmpty and SectionMissing show that an empty value, or the key under another section,
    // counts as absent. DamagedFile is built with an explicit length of 8 because its leading NUL
    // would otherwise end the literal.
    const Case cases[] = {
        {"KeyPresent", "[menus]\r\nmenu12=&Abrir\r\n", L"&Abrir"},
        {"KeyMissing", "[menus]\r\nmenu11=&Parar\r\n", L"&Open"},
        {"KeyEmpty", "[menus]\r\nmenu12=\r\n", L"&Open"},
        {"SectionMissing", "[errores]\r\nmenu12=&Abrir\r\n", L"&Open"},
        {"DamagedFile", std::string("\0\xff\xfe[menus", 8), L"&Open"},
        {"NoFile", std::nullopt, L"&Open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = LanguageFilePath();
        // Keeps the file's bytes so each case can write them back; the assert ensures there is a
        // file to restore.
        const std::string original = testing::ReadFileBytes(path);
        ASSERT_FALSE(original.empty()) << "no language file beside the test program";
        if (c.fileBytes) {
            testing::WriteFileBytes(path, *c.fileBytes);
        } else {
            ASSERT_TRUE(::DeleteFileW(path.c_str()));
        }
        // Both values are taken before the original bytes are written back, and the checks come
        // only after that restore.
        const std::wstring value = LookUpTextOr(L"menus", L"menu12", L"&Open");
        // The table-built lookup must give the same text as LookUpTextOr called with the table's
        // fallback for menus/menu12.
        const std::wstring viaTable = OptionalTextLookup(kTexts)(L"menus", L"menu12");
        testing::WriteFileBytes(path, original);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(viaTable, c.expected);
    }
}

// Both pairs are absent from kTexts: menu99 is no key there, and menu12 appears only under menus.
TEST(OptionalTextLookup, AKeyWithNoBuiltInTextIsAnErrorNotTheLanguageFileError) {
    EXPECT_THROW(OptionalTextLookup(kTexts)(L"menus", L"menu99"), Error);
    EXPECT_THROW(OptionalTextLookup(kTexts)(L"errores", L"menu12"), Error) << "the section counts too";
}

TEST(LanguageFileError, IsFourLinesEndingWithTheHomePage) {
    const std::wstring expected = std::wstring(
                                      L"Error al leer una clave del fichero de idiomas.\r\n"
                                      L"Reinstale la aplicaci\u00F3n o verifique el archivo de idiomas.\r\n"
                                      L"Si el problema persiste, contacte con el autor\r\n") +
                                  product::kMakerHomePage;
    // The message is three fixed lines, each ending in CRLF, then the home page. The next check
    // makes sure no line break follows the home page.
    EXPECT_EQ(LanguageFileErrorMessage(), expected);
    EXPECT_NE(LanguageFileErrorMessage().back(), L'\n');
    EXPECT_STREQ(kLanguageFileErrorTitle, L"Error al leer archivo de idiomas");
}

// Waits in the background for this process's language file error, checks what it shows, reports
// the verdict on stderr (where the death test reads it) and presses OK.
void AnswerLanguageFileErrorInBackground() {
    // The thread polls every 50 ms with no time limit and is detached; it ends only after it
    // answers a box.
    std::thread([] {
        for (;;) {
            // "#32770" is the dialog window class used by message boxes. A box with this title
            // from another process is passed over by the process-id check below.
            HWND box = ::FindWindowW(L"#32770", kLanguageFileErrorTitle);
            DWORD pid = 0;
            if (box) ::GetWindowThreadProcessId(box, &pid);
            if (box && pid == ::GetCurrentProcessId()) {
                struct Seen {
                    bool text = false;
                    bool stopIcon = false;
                    int buttons = 0;
                } seen;
                ::EnumChildWindows(
                    box,
                    [](HWND child, LPARAM param) -> BOOL {
                        // param carries the address of seen from the EnumChildWindows call, so the
                        // callback fills the enclosing struct.
                        auto& seen = *reinterpret_cast<Seen*>(param);
                        wchar_t className[32] = {};
                        ::GetClassNameW(child, className, 32);
                        // Counts every Button child; the death test expects exactly one.
                        if (::lstrcmpiW(className, L"Button") == 0) ++seen.buttons;
                        if (::lstrcmpiW(className, L"Static") != 0) return TRUE;
                        // The length plus one leaves room for the terminating null; resize then
                        // trims the string to the count GetWindowTextW returns.
                        std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(child)) + 1, L'\0');
                        text.resize(
                            static_cast<size_t>(::GetWindowTextW(child, text.data(), static_cast<int>(text.size()))));
                        if (text == LanguageFileErrorMessage()) seen.text = true;
                        // The icon also sits in a Static child; its STM_GETICON answer is compared
                        // with the handle LoadIconW gives for IDI_HAND.
                        const auto icon = reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
                        if (icon && icon == ::LoadIconW(nullptr, IDI_HAND)) seen.stopIcon = true;
                        return TRUE;
                    },
                    reinterpret_cast<LPARAM>(&seen));
                // The death test matches this line against its pattern; the capitalised words show
                // which check failed.
                std::fprintf(stderr, "text %s, stop icon %s, %d button(s)\n", seen.text ? "as fixed" : "DIFFERENT",
                             seen.stopIcon ? "shown" : "MISSING", seen.buttons);
                std::fflush(stderr);
                ::PostMessageW(box, WM_COMMAND, IDOK, 0);
                return;
            }
            ::Sleep(50);
        }
    }).detach();
}

// The child process starts the watcher and then asks for a key the real file lacks. It must exit
// with kLanguageFileErrorExitCode, and its stderr must hold the verdict; the pattern escapes the
// parentheses in "button(s)".
TEST(LookUpTextDeathTest, AMissingKeyShowsTheLanguageFileErrorAndEndsTheProgram) {
    EXPECT_EXIT(
        {
            AnswerLanguageFileErrorInBackground();
            LookUpText(L"titulos", L"no_existe");
        },
        ::testing::ExitedWithCode(kLanguageFileErrorExitCode), "text as fixed, stop icon shown, 1 button\\(s\\)");
}

}  // namespace
}  // namespace pixgrab
