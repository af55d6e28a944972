// The language file in the real program: a file that cannot give a start-up text ends the program
// with the fixed Spanish message before its window shows; any file that holds the start-up texts
// gives the window its texts, whatever its language and wherever the program lies.

#include <optional>
#include <string>
#include <vector>

#include "e2e/language_file_edits.h"
#include "e2e/program_fixture.h"
#include "i18n/language_file.h"
#include "support/message_box.h"
#include "support/test_pictures.h"
#include "support/window_probes.h"
#include "win32/product.h"
#include "win32/text.h"

namespace pixgrab::e2e {
namespace {

// The value of a key as a private-profile reader gives it: the text after "=", without the
// quotation marks around it.
std::string IniValue(const std::string& file, const std::string& section, const std::string& key) {
    bool inSection = false;
    for (size_t start = 0; start < file.size();) {
        size_t end = file.find('\n', start);
        end = end == std::string::npos ? file.size() : end;
        std::string line = file.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inSection = line == "[" + section + "]";
        } else if (inSection && line.rfind(key + "=", 0) == 0) {
            std::string value = line.substr(key.size() + 1);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
            return value;
        }
    }
    throw std::runtime_error("no " + section + "/" + key + " in the language file");
}

// The main window's captions read from outside, each beside the section and key it comes from.
struct CaptionPlace {
    UINT id;
    const char* section;
    const char* key;
};
constexpr CaptionPlace kCaptionPlaces[] = {
    {ids::previewFrame, "marcos", "marco01"},       {ids::listFrame, "marcos", "marco02"},
    {ids::formatFrame, "marcos", "marco03"},        {ids::folderFrame, "marcos", "marco04"},
    {ids::jpegFrame, "marcos", "marco05"},        {ids::browseButton, "botones", "boton03"},
    {ids::progressiveLabel, "etiquetas", "etiqueta01"},
};

class LanguageEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        setting_.Clear();
        EmptyClipboardForTest();
    }

    // Starts a copy of the program with these language file bytes ("" for no file at all).
    void StartWith(const std::string& languageFile, const std::wstring& subfolder = L"Vexa Pixgrab") {
        ProgramCopy::Options options;
        options.languageFile = languageFile;
        options.subfolder = subfolder;
        copy_ = std::make_unique<ProgramCopy>(options);
        program_ = std::make_unique<RunningProgram>(copy_->exe());
    }

    HWND WaitForMainWindow() { return program_->WaitForWindow(MainWindow::kClassName); }

    // Every caption of the window and its title are the file's values, read in the ANSI code page.
    void ExpectTextsOf(HWND main, const std::string& file) {
        EXPECT_EQ(WindowText(main), L"Vexa Pixgrab - " + WidenAnsi(IniValue(file, "titulos", "titulo01")));
        for (const CaptionPlace& place : kCaptionPlaces) {
            EXPECT_EQ(WindowText(FindControl(main, place.id)), WidenAnsi(IniValue(file, place.section, place.key)))
                << place.section << "/" << place.key;
        }
    }

    static std::wstring WidenAnsi(const std::string& text) {
        std::wstring wide(text.size(), L'\0');
        const int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                                 static_cast<int>(wide.size()));
        wide.resize(static_cast<size_t>(length));
        return wide;
    }

    SettingGuard setting_;
    std::unique_ptr<ProgramCopy> copy_;
    std::unique_ptr<RunningProgram> program_;
};

struct BrokenFile {
    const char* name;
    std::string (*make)();
};

class LanguageFileErrorEndToEnd : public LanguageEndToEnd, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(LanguageFileErrorEndToEnd, ShowsTheFixedMessageInsteadOfTheWindowAndEndsAfterOk) {
    PutTextOnClipboard(L"copied before the start");
    StartWith(GetParam().make());

    const std::optional<MessageBoxSeen> box = WaitForMessageBox(*program_);
    ASSERT_TRUE(box.has_value()) << "no message box; the program " << (program_->HasExited() ? "ended" : "runs on");
    EXPECT_EQ(box->title, L"Error al leer archivo de idiomas");
    EXPECT_EQ(box->text, std::wstring(L"Error al leer una clave del fichero de idiomas.\r\n"
                                      L"Reinstale la aplicaci\u00F3n o verifique el archivo de idiomas.\r\n"
                                      L"Si el problema persiste, contacte con el autor\r\n") +
                             product::kMakerHomePage);
    EXPECT_NE(::GetDlgItem(box->window, IDOK), nullptr);
    EXPECT_EQ(::GetDlgItem(box->window, IDCANCEL), nullptr);
    EXPECT_EQ(program_->FindWindowOfClass(MainWindow::kClassName), nullptr) << "the main window is showing";
    EXPECT_FALSE(ClipboardHoldsAnything()) << "the window's creation empties the clipboard first";

    PressMessageBoxButton(box->window);
    ASSERT_TRUE(program_->WaitForExit(std::chrono::seconds(10))) << "the program did not end after OK";
    EXPECT_EQ(program_->ExitCode(), kLanguageFileErrorExitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LanguageFileErrorEndToEnd,
    ::testing::Values(
        BrokenFile{"NoFile", [] { return std::string(); }},
        // An empty value counts as a missing key.
        BrokenFile{"EmptyFirstValue", [] { return WithLine(ShippedLanguageFile(), "marco01=", "marco01="); }},
        // The last key that loading the window reads for the first time.
        BrokenFile{"WithoutMenu04", [] { return WithLine(ShippedLanguageFile(), "menu04=", std::nullopt); }},
        BrokenFile{"MenusSectionMisnamed", [] { return WithLine(ShippedLanguageFile(), "[menus]", "[menu]"); }}),
    [](const ::testing::TestParamInfo<BrokenFile>& info) { return std::string(info.param.name); });

// The nineteen keys the window reads while it loads, and nothing else: values that no shipped file
// holds, with quoted blanks and access keys.
std::string MainWindowKeysOnly() {
    return "; only what the main window reads\r\n"
           "[marcos]\r\nmarco01=\" Vista 01 \"\r\nmarco02=\" Lista 02 \"\r\nmarco03=\" Tipo 03 \"\r\n"
           "marco04=\" Carpeta 04 \"\r\nmarco05=\" Calidad 05 \"\r\n"
           "[botones]\r\nboton03=Bu&scar 03\r\n"
           "[etiquetas]\r\netiqueta01=Por pasos 01:\r\n"
           "[titulos]\r\ntitulo01=Prueba de textos & t\xEDtulo 01\r\n"
           "[menus]\r\nmenu01=&Fichero 01\r\nmenu02=&Fin 02\r\nmenu03=&Ajustes 03\r\nmenu04=&Volver 04\r\n"
           "menu05=&Manual 05\r\nmenu06=Ay&uda 06\r\nmenu07=&Cambios 07\r\nmenu08=&Web 08\r\n"
           "menu09=&Sobre 09\r\nmenu10=&Empezar 10\r\nmenu11=&Detener 11\r\n";
}

TEST_F(LanguageEndToEnd, TheMainWindowsNineteenKeysAloneGiveEveryTextAndCaptureWorks) {
    const std::string file = MainWindowKeysOnly();
    StartWith(file);
    HWND main = WaitForMainWindow();
    ASSERT_NE(main, nullptr) << "the main window did not appear";
    if (::GetACP() == 1252) {
        EXPECT_EQ(WindowText(main), L"Vexa Pixgrab - Prueba de textos & t\u00EDtulo 01");
    }
    ExpectTextsOf(main, file);
    EXPECT_EQ(WindowText(FindControl(main, ids::previewFrame)), L" Vista 01 ") << "the quotation marks keep the blanks";

    PutPictureOnClipboard(SeededPicture(64, 48, 11));
    EXPECT_TRUE(WaitUntil([&] { return FilesIn(copy_->defaultCaptureFolder()).size() == 1; }, kCaptureWait))
        << "no capture";
    EXPECT_FALSE(FindMessageBox(*program_).has_value());

    // The About box needs keys this file lacks: the program ends when it is asked for.
    ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(ids::showAbout, 0), 0);
    const std::optional<MessageBoxSeen> box = WaitForMessageBox(*program_);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->title, L"Error al leer archivo de idiomas");
    PressMessageBoxButton(box->window);
    EXPECT_TRUE(program_->WaitForExit(std::chrono::seconds(10))) << "the program did not end after OK";
}

TEST_F(LanguageEndToEnd, TheEnglishFileGivesEnglishTexts) {
    const std::string english = ShippedLanguageFile(L"lang\\english.lng");
    ASSERT_FALSE(english.empty());
    StartWith(english);
    HWND main = WaitForMainWindow();
    ASSERT_NE(main, nullptr) << "the main window did not appear";
    ExpectTextsOf(main, english);
    // Not the Spanish texts under another name.
    EXPECT_NE(WindowText(main), L"Vexa Pixgrab - Capturando Im\u00E1genes F\u00E1cilmente");
}

TEST_F(LanguageEndToEnd, AProgramFolderNamedInOtherScriptsFindsItsFile) {
    const std::string spanish = ShippedLanguageFile();
    StartWith(spanish, L"Capturas 画面 Ёж");
    HWND main = WaitForMainWindow();
    ASSERT_NE(main, nullptr) << "the main window did not appear";
    if (::GetACP() == 1252) {
        EXPECT_EQ(WindowText(main), L"Vexa Pixgrab - Capturando Im\u00E1genes F\u00E1cilmente");
    }
    ExpectTextsOf(main, spanish);
    EXPECT_EQ(WindowText(FindControl(main, ids::folderBox)), copy_->defaultCaptureFolder());
}

}  // namespace
}  // namespace pixgrab::e2e
