// The main window's menus take their captions from the language file beside the program, here
// the one beside the test program, replaced for a test and put back afterwards.

#include "app/main_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_ids.h"
#include "i18n/language_file.h"
#include "support/files.h"
#include "unit/main_window_fixture.h"
#include "win32/text.h"

namespace pixgrab::window_testing {
namespace {

// The text of a command's entry anywhere in the menu, shortcut included.
std::wstring CommandText(HMENU menu, UINT id) {
    wchar_t text[256] = {};
    ::GetMenuStringW(menu, id, text, 256, MF_BYCOMMAND);
    return text;
}

std::wstring PositionText(HMENU menu, UINT position) {
    wchar_t text[256] = {};
    ::GetMenuStringW(menu, position, text, 256, MF_BYPOSITION);
    return text;
}

// The main window made while the replacement is in place; its menus keep what they read.
class MainWindowLanguageTest : public ::testing::Test {
protected:
    void Load(const std::string& languageFile) {
        replacement_ = std::make_unique<LanguageFileReplacement>(languageFile);
        window_ = MainWindow::Create(::GetModuleHandleW(nullptr), TestWindowOptions());
    }
    void TearDown() override {
        window_.reset();
        DropQuitMessage();
        replacement_.reset();
    }
    std::string ShippedFile() const { return testing::ReadFileBytes(LanguageFilePath()); }

    std::unique_ptr<LanguageFileReplacement> replacement_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(MainWindowLanguageTest, ChangingMenu02ChangesBothExitEntries) {
    std::string file = ShippedFile();
    const size_t at = file.find("menu02=&Salir");
    ASSERT_NE(at, std::string::npos);
    file.replace(at, std::string("menu02=&Salir").size(), "menu02=&Terminar ya");
    Load(file);

    EXPECT_EQ(CommandText(window_->MenuBar(), ids::exitNow), L"&Terminar ya");
    EXPECT_EQ(CommandText(window_->TrayMenu(), ids::trayExit), L"&Terminar ya");
    // The entries around them keep the file's other texts.
    EXPECT_EQ(PositionText(window_->MenuBar(), 0), L"&Archivo");
    EXPECT_EQ(CommandText(window_->TrayMenu(), ids::trayRestore), L"&Restaurar");
}

TEST_F(MainWindowLanguageTest, EveryMenuPlaceShowsTheValueOfItsOwnKey) {
    std::string file = "[marcos]\r\nmarco01=a\r\nmarco02=b\r\nmarco03=c\r\nmarco04=d\r\nmarco05=e\r\n"
                       "[botones]\r\nboton03=f\r\n[etiquetas]\r\netiqueta01=g\r\n[titulos]\r\ntitulo01=h\r\n"
                       "[menus]\r\n";
    for (const char* number : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11"}) {
        file += std::string("menu") + number + "=K&ey " + number + "\r\n";
    }
    Load(file);

    HMENU bar = window_->MenuBar();
    HMENU tray = window_->TrayMenu();
    struct Place {
        const char* name;
        std::wstring shown;
        const wchar_t* expected;
    };
    const Place places[] = {
        {"archivo", PositionText(bar, 0), L"K&ey 01"},
        {"mopciones", PositionText(bar, 1), L"K&ey 03"},
        {"ayuda", PositionText(bar, 2), L"K&ey 06"},
        {"mnusalir", CommandText(bar, ids::exitNow), L"K&ey 02"},
        {"mnuiniciar", CommandText(bar, ids::startCapture), L"K&ey 10"},
        {"mnuparar", CommandText(bar, ids::stopCapture), L"K&ey 11"},
        {"mnuverayuda", CommandText(bar, ids::openHelp), L"K&ey 05\tF1"},
        {"mnuhistorial", CommandText(bar, ids::openHistory), L"K&ey 07"},
        {"mnusitioweb", CommandText(bar, ids::openHomePage), L"K&ey 08"},
        {"mnuacercade", CommandText(bar, ids::showAbout), L"K&ey 09"},
        {"mPopRestore", CommandText(tray, ids::trayRestore), L"K&ey 04"},
        {"mPopStart", CommandText(tray, ids::trayStart), L"K&ey 10"},
        {"mPopStop", CommandText(tray, ids::trayStop), L"K&ey 11"},
        {"mPopExit", CommandText(tray, ids::trayExit), L"K&ey 02"},
    };
    for (const Place& place : places) EXPECT_EQ(place.shown, place.expected) << place.name;
    // The partner site's entry keeps its own caption in every language.
    EXPECT_EQ(CommandText(bar, ids::openPartnerSite), L"&vialnet.example");
    EXPECT_EQ(WindowText(window_->hwnd()), L"Vexa Pixgrab - h");
}

// The image list's menu reads keys that came later: a file with them shows its own texts, one
// without them the built-in English, and neither stops the program.
TEST_F(MainWindowLanguageTest, TheImageListsMenuShowsTheFilesTextsOrBuiltInEnglish) {
    struct Case {
        const char* name;
        bool withAddedKeys;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {"WithTheKeys", true, {L"&Abrir", L"&Mostrar en la carpeta", L"&Copiar ruta", L"-", L"&Eliminar"}},
        {"WithoutTheKeys", false, {L"&Open", L"&Show in folder", L"&Copy path", L"-", L"&Delete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = ShippedFile();
        if (!c.withAddedKeys) {
            for (const char* key : {"menu12=", "menu13=", "menu14=", "menu15="}) {
                const size_t at = file.find(key);
                ASSERT_NE(at, std::string::npos) << key;
                file.erase(at, file.find('\n', at) + 1 - at);
            }
        }
        Load(file);
        EXPECT_EQ(Entries(window_->CaptureMenu()), c.expected);
        // The required texts are read as before.
        EXPECT_EQ(CommandText(window_->TrayMenu(), ids::trayRestore), L"&Restaurar");
        window_.reset();
        DropQuitMessage();
        replacement_.reset();
    }
}

}  // namespace
}  // namespace pixgrab::window_testing
