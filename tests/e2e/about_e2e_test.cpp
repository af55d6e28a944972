// The About box in the real program: one information message box whose fourteen lines and title
// take their language texts from the file beside the program at each opening.

#include <optional>
#include <string>
#include <vector>

#include "e2e/language_file_edits.h"
#include "e2e/program_fixture.h"
#include "help/about_text.h"
#include "i18n/language_file.h"
#include "support/message_box.h"
#include "support/pixels.h"
#include "support/window_probes.h"
#include "win32/product.h"
#include "win32/text.h"

namespace pixgrab::e2e {
namespace {

using std::chrono::seconds;

// Splits at each CRLF and keeps every piece, empty ones too, so blank lines of the box stay in
// place: "a\r\n\r\nb" gives {"a", "", "b"}, a text with no CRLF gives one element, and a trailing
// CRLF gives a final empty string.
std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(L"\r\n", start);
        lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) return lines;
        // Steps past both characters of the separator, so the next search starts on the following
        // line.
        start = end + 2;
    }
}

// The box's children of one window class, in their order.
std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* className) {
    // Carries the wanted class name into the callback and the matches back out, through the single
    // LPARAM that EnumChildWindows passes along.
    struct Search {
        const wchar_t* className;
        std::vector<HWND> found;
    } search{className, {}};
    ::EnumChildWindows(
        parent,
        [](HWND child, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            // Class names longer than 63 characters are cut to fit, which cannot match the short
            // names asked for here.
            wchar_t name[64] = {};
            ::GetClassNameW(child, name, 64);
            // Compares case-insensitively and skips hidden children, so a control the box keeps
            // but does not show is not counted; returning TRUE lets the enumeration visit every
            // child.
            if (_wcsicmp(name, s->className) == 0 && ::IsWindowVisible(child)) s->found.push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The first visible Static child whose style type is SS_ICON, or null when the box has none.
HWND IconControl(HWND box) {
    for (HWND picture : ChildrenOfClass(box, L"Static")) {
        if ((::GetWindowLongW(picture, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) return picture;
    }
    return nullptr;
}

// Whether the control shows the system icon: nearly every pixel on the screen is what drawing
// that icon over the control's background gives.
bool ShowsIcon(HWND control, const wchar_t* systemIcon) {
    const Pixels shown = ClientAreaOnScreen(control);
    // An empty or off-screen capture counts as not showing the icon, not as a match.
    if (shown.width <= 0 || shown.height <= 0) return false;
    const Pixels drawn = DrawOffScreen(shown.width, shown.height, [&](HDC dc) {
        // The background is taken from the top-left pixel as 0xRRGGBB and split into its channels,
        // so 0xF0F0F0 becomes RGB(240, 240, 240).
        const uint32_t background = shown.at(0, 0);
        UniqueBrush brush(::CreateSolidBrush(RGB(background >> 16, (background >> 8) & 0xFF, background & 0xFF)));
        const RECT all{0, 0, shown.width, shown.height};
        ::FillRect(dc, &all, brush.get());
        ::DrawIconEx(dc, 0, 0, ::LoadIconW(nullptr, systemIcon), shown.width, shown.height, 0, nullptr, DI_NORMAL);
    });
    size_t same = 0;
    for (size_t i = 0; i < shown.pixels.size(); ++i) same += drawn.pixels[i] == shown.pixels[i];
    // At least nine tenths of the pixels must match; for a 32 x 32 control that is 922 of 1024, as
    // 922 * 10 = 9220 >= 9216. The comparison stays in whole numbers and does no division.
    return same * 10 >= shown.pixels.size() * 9;
}

// Each instance runs with one language file, named by its path under the bin folder.
class AboutEndToEnd : public ProgramTest, public ::testing::WithParamInterface<const wchar_t*> {
protected:
    // Left empty so the program does not start before the test; each test starts it with the
    // language file it needs through StartWithFile.
    void SetUp() override {}

    void StartWithFile(const std::string& languageFile) { StartProgram({.languageFile = languageFile}); }
    // The copy beside the started program, which is the file the box reads, so edits made here
    // reach the running program.
    std::wstring LanguageFile() const { return copy_->folder() + L"\\idioma.lng"; }

    std::wstring Text(const wchar_t* section, const wchar_t* key) const {
        const std::optional<std::wstring> text = LookUpTextIn(LanguageFile(), section, key);
        // A missing text records a failure naming its section and key, and the empty string
        // returned lets the line comparison still run and show the rest.
        EXPECT_TRUE(text.has_value()) << NarrowUtf8(section) << "/" << NarrowUtf8(key);
        return text.value_or(L"");
    }

    // The fourteen lines the box must show, read from the program's own language file.
    std::vector<std::wstring> ExpectedLines() const {
        // Entries 4, 7 and 10 are the blank lines between groups; entry 2 is the text the test
        // later changes while the program runs.
        return {product::kNameAndVersion,
                kAboutOwnershipLine,
                Text(L"etiquetas", L"etiqueta02"),
                kAboutFreeProgramLine,
                L"",
                Text(L"etiquetas", L"etiqueta03"),
                product::kMakerHomePage,
                L"",
                Text(L"etiquetas", L"etiqueta07"),
                kAuthorEmail,
                L"",
                Text(L"etiquetas", L"etiqueta04"),
                Text(L"idioma", L"nombreautor"),
                Text(L"idioma", L"emailautor")};
    }

    // Posted instead of sent, so the test thread is not held while the program runs the modal box;
    // it then waits for the box to appear.
    std::optional<MessageBoxSeen> OpenAbout() {
        ::PostMessageW(main_, WM_COMMAND, MAKEWPARAM(ids::showAbout, 0), 0);
        return WaitForMessageBox(*program_);
    }

    void CloseWithOk(const MessageBoxSeen& box) {
        PressMessageBoxButton(box.window, IDOK);
        // The box must go within ten seconds, and the program must outlive it and still answer
        // messages.
        EXPECT_TRUE(WaitUntil([&] { return !FindMessageBox(*program_).has_value(); }, seconds(10)))
            << "the box stayed open";
        EXPECT_FALSE(program_->HasExited()) << "the program ended with the box";
        EXPECT_TRUE(IsResponsive(main_));
    }
};

TEST_P(AboutEndToEnd, ShowsFourteenLinesUnderTheLanguageTitleAndReadsTheFileAtEachOpening) {
    // The parameter is joined to the bin folder; an empty result means the file is missing or
    // empty and the test stops.
    const std::string file = ReadFileBytes(BinFolder() + GetParam());
    ASSERT_FALSE(file.empty());
    StartWithFile(file);

    std::optional<MessageBoxSeen> box = OpenAbout();
    ASSERT_TRUE(box.has_value()) << "no About box";
    // The title is the language file's titulo05 followed by a fixed product name.
    EXPECT_EQ(box->title, Text(L"titulos", L"titulo05") + L" Vexa Pixgrab");
    EXPECT_EQ(Lines(box->text), ExpectedLines());
    // The box is owned by the main window.
    EXPECT_EQ(::GetWindow(box->window, GW_OWNER), main_);

    // The information icon, as the screen shows it, and OK as the only button.
    HWND icon = IconControl(box->window);
    ASSERT_NE(icon, nullptr) << "no icon in the box";
    // Waits because the icon may be painted after the box is found.
    EXPECT_TRUE(WaitUntil([&] { return ShowsIcon(icon, IDI_INFORMATION); }, seconds(5)))
        << "the icon is not the information icon";
    // Also checks that the comparison tells two system icons apart, so a pass above means
    // something.
    EXPECT_FALSE(ShowsIcon(icon, IDI_ERROR));
    const std::vector<HWND> buttons = ChildrenOfClass(box->window, L"Button");
    // OK must be the only visible button.
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(::GetDlgCtrlID(buttons[0]), IDOK);
    CloseWithOk(*box);

    // Nothing is kept between openings: a text changed meanwhile shows at once.
    WriteFileBytes(LanguageFile(), WithLine(file, "etiqueta02=", "etiqueta02=Changed while running 02"));
    box = OpenAbout();
    ASSERT_TRUE(box.has_value()) << "no About box the second time";
    const std::vector<std::wstring> lines = Lines(box->text);
    // Checks the count before indexing, so a short text fails here and not on lines[2].
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[2], L"Changed while running 02");
    EXPECT_EQ(lines, ExpectedLines());
    CloseWithOk(*box);
}

// Two runs, named by position: the first parameter is the Spanish file, the second the English
// one.
INSTANTIATE_TEST_SUITE_P(LanguageFiles, AboutEndToEnd, ::testing::Values(L"\\idioma.lng", L"\\lang\\english.lng"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                             return std::string(info.index == 0 ? "Spanish" : "English");
                         });

using AboutWithoutTitleEndToEnd = AboutEndToEnd;

TEST_F(AboutWithoutTitleEndToEnd, AFileWithoutTheTitleEndsTheProgramBeforeTheBoxShows) {
    // Passing nullopt drops the titulo05 line from the shipped file, so the program starts but has
    // no About title.
    StartWithFile(WithLine(ShippedLanguageFile(), "titulo05=", std::nullopt));

    const std::optional<MessageBoxSeen> box = OpenAbout();
    ASSERT_TRUE(box.has_value()) << "no message box";
    EXPECT_EQ(box->title, kLanguageFileErrorTitle);
    EXPECT_EQ(box->text, LanguageFileErrorMessage());
    PressMessageBoxButton(box->window, IDOK);
    // After OK the program must end within ten seconds, with the exit code of the language file
    // error.
    ASSERT_TRUE(program_->WaitForExit(seconds(10))) << "the program runs on after the language file error";
    EXPECT_EQ(program_->ExitCode(), kLanguageFileErrorExitCode);
}

}  // namespace
}  // namespace pixgrab::e2e
