// The Help menu's links in the real program: each command hands its page to the shell, and Wine's
// browser bridge passes it on to the desktop's opener. A stand-in opener first on PATH writes what
// it was given, one line per call, to the file named by PIXGRAB_OPENED_LOG.

#include <optional>
#include <string>
#include <vector>

#include "e2e/desktop_opener.h"
#include "e2e/language_file_edits.h"
#include "e2e/program_fixture.h"
#include "help/links.h"
#include "support/message_box.h"
#include "support/unix_bridge.h"
#include "support/window_probes.h"
#include "win32/product.h"
#include "win32/text.h"

namespace pixgrab::e2e {
namespace {

using std::chrono::seconds;

// A web address as the opener gets it: Wine's browser bridge gives a bare host a closing slash.
std::string WithHostSlash(const std::wstring& address) { return NarrowUtf8(address) + "/"; }

// Wine registers .htm documents with its browser bridge only together with its HTML engine, which
// the tests turn off (no Gecko installer). A desktop has an opener for them: the test's prefix gets
// the usual one while the test runs.
class HtmlDocumentsOpenInTheBrowser : public DocumentsOpenThroughTheBridge {
public:
    HtmlDocumentsOpenInTheBrowser() : DocumentsOpenThroughTheBridge(L".htm", L"htmlfile") {}
};

// The shipped Spanish file without the three texts only a failed link reads.
std::string SpanishWithoutLinkErrorTexts() {
    std::string file = ShippedLanguageFile();
    for (const char* prefix : {"titulo04=", "error01=", "error02="}) file = WithLine(file, prefix, std::nullopt);
    return file;
}

class LinksEndToEnd : public ProgramTest {
protected:
    void SetUp() override {
        if (!log_.available()) GTEST_SKIP() << "PIXGRAB_OPENED_LOG is not set: run through scripts/run-tests";
        StartProgram({.languageFile = SpanishWithoutLinkErrorTexts()});
    }

    // The help page as the opener got it, checked against the page beside the program.
    void ExpectHelpPage(const std::optional<std::string>& opened) {
        ASSERT_TRUE(opened.has_value()) << "nothing reached the opener";
        const std::optional<std::string> page = UnixPathOf(copy_->folder() + L"\\ayuda\\ayuda.htm");
        ASSERT_TRUE(page.has_value());
        EXPECT_EQ(LocalPath(*opened), page) << "opened: " << *opened;
    }

    HtmlDocumentsOpenInTheBrowser html_;
    OpenedLog log_;
};

TEST_F(LinksEndToEnd, EachCommandHandsItsExactTargetToTheOpenerAndNoneReadsTheLanguageFile) {
    auto command = [&](UINT id) { ::PostMessageW(main_, WM_COMMAND, MAKEWPARAM(id, 0), 0); };
    size_t seen = 0;

    command(ids::openHelp);
    ExpectHelpPage(log_.Line(seen++));
    command(ids::openHistory);
    EXPECT_EQ(log_.Line(seen++), NarrowUtf8(std::wstring(product::kMakerHomePage) + kHistoryPageSuffix));
    EXPECT_EQ(log_.Line(seen - 1), "https://www.didadiverez.example/historial.php?programa=vexapixgrab");
    command(ids::openHomePage);
    EXPECT_EQ(log_.Line(seen++), WithHostSlash(product::kMakerHomePage));
    command(ids::openPartnerSite);
    EXPECT_EQ(log_.Line(seen++), WithHostSlash(kPartnerSite));

    // F1 is the help command's shortcut: a key message through the program's own loop, then the
    // key itself typed with the pointer over the window.
    ::PostMessageW(main_, WM_KEYDOWN, VK_F1, 1);
    ExpectHelpPage(log_.Line(seen++));
    const RECT client = ClientRectOnScreen(main_);
    ASSERT_EQ(RunUnixCommand(L"xdotool mousemove " + std::to_wstring((client.left + client.right) / 2) + L" " +
                             std::to_wstring((client.top + client.bottom) / 2) + L" sleep 0.3 key F1"),
              0);
    ExpectHelpPage(log_.Line(seen++));

    // Every hand-over succeeded, so the missing error texts were never asked for.
    EXPECT_FALSE(program_->HasExited()) << "the program ended";
    EXPECT_TRUE(IsResponsive(main_));
    EXPECT_FALSE(FindMessageBox(*program_).has_value());
    ::Sleep(1000);
    EXPECT_EQ(log_.Lines().size(), seen) << "more was opened than was asked for";
}

}  // namespace
}  // namespace pixgrab::e2e
