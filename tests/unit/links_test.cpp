/*
 * Tests how each link command becomes a target and how LinkOpener hands that target to a shell
 * opener or reports why it could not. LinkTarget is checked on its own: Help joins a folder from
 * the supplied source with the help page's relative path, and the web commands return fixed
 * addresses without calling that source. The LinkOpener tests build options whose library and
 * entry point decide which opener is resolved by name. The working case resolves the recording
 * opener this test program exports, which appends to g_openerCalls. Language lookups and message
 * boxes go to fixture callbacks that record them. Failing cases check that one error box is shown
 * and that nothing thrown while showing it leaves Open.
 */
#include "help/links.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/errors.h"
#include "win32/product.h"

namespace {

// A stand-in for the shell's opener, exported by the test program itself so that the opener is
// still found by name, the way the real one is.
struct OpenerCall {
    // The handle the opener was given; the tests expect null here even though Open is passed a
    // real owner value.
    HWND owner;
    std::wstring verb, file;
    // The string fields below turn both null and empty into "", so these flags keep the difference
    // between a null pointer and an empty text.
    bool parametersGiven, directoryGiven;
    std::wstring parameters, directory;
    INT show;
};
// Shared by every call of the exported opener in the process; LinkOpenerTest::SetUp clears it so
// each test sees only its own calls.
std::vector<OpenerCall> g_openerCalls;

}  // namespace

// extern "C" keeps the exported name unmangled, so the entry point string the tests pass matches
// it exactly; WINAPI and the parameters follow ShellExecuteW.
extern "C" __declspec(dllexport) HINSTANCE WINAPI PixgrabRecordingOpener(HWND owner, LPCWSTR verb, LPCWSTR file,
                                                                       LPCWSTR parameters, LPCWSTR directory,
                                                                       INT show) {
    // A null verb or file is stored as "(null)" so a null shows up as a mismatch in the
    // expectations instead of being lost.
    g_openerCalls.push_back({owner, verb ? verb : L"(null)", file ? file : L"(null)", parameters != nullptr,
                             directory != nullptr, parameters ? parameters : L"", directory ? directory : L"",
                             show});
    // "File not found": the shell's own failures must not reach the user through the program.
    return reinterpret_cast<HINSTANCE>(2);
}

namespace pixgrab {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

// The first LinkOpener test's expected array is written in this same order.
constexpr LinkCommand kAllCommands[] = {LinkCommand::Help, LinkCommand::History, LinkCommand::HomePage,
                                        LinkCommand::Partner};

// The test executable's own path, used as the library from which the recording opener is resolved.
std::wstring ThisProgram() {
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// ---- Targets -------------------------------------------------------------------------------------

TEST(LinkTarget, HelpJoinsTheProgramFolderWithoutASeparatorCheck) {
    // Traced: "C:\\Programas\\Vexa" + "\\ayuda\\ayuda.htm" gives the expected text; the separator
    // is always added.
    EXPECT_EQ(LinkTarget(LinkCommand::Help, [] { return std::wstring(L"C:\\Programas\\Vexa"); }),
              L"C:\\Programas\\Vexa\\ayuda\\ayuda.htm");
    // A root folder that already ends in a backslash gets a second one ("C:\\\\ayuda..."), which
    // shows that no separator check is made.
    EXPECT_EQ(LinkTarget(LinkCommand::Help, [] { return std::wstring(L"C:\\"); }), L"C:\\\\ayuda\\ayuda.htm");
    // Non-ASCII characters and spaces in the folder pass through unchanged.
    EXPECT_EQ(LinkTarget(LinkCommand::Help, [] { return std::wstring(L"D:\\Fotos ñ\\Vexa"); }),
              L"D:\\Fotos ñ\\Vexa\\ayuda\\ayuda.htm");
}

TEST(LinkTarget, WebCommandsUseTheirFixedAddressesAndNeverTheProgramFolder) {
    // This source throws, so the test would fail with an exception if any web command asked for
    // the program folder.
    const ProgramFolderSource noFolder = []() -> std::wstring { throw Error(L"no folder for web links"); };
    EXPECT_EQ(LinkTarget(LinkCommand::HomePage, noFolder), product::kMakerHomePage);
    EXPECT_EQ(LinkTarget(LinkCommand::History, noFolder),
              std::wstring(product::kMakerHomePage) + L"/historial.php?programa=vexapixgrab");
    EXPECT_EQ(LinkTarget(LinkCommand::Partner, noFolder), L"https://www.vialnet.example");
    // The partner entry's caption is a fixed text with an accelerator on its first letter, not a
    // language file value.
    EXPECT_EQ(std::wstring(kPartnerMenuCaption), L"&vialnet.example");

    // The home page is scheme and host only, so the history path joins it directly.
    const std::wstring home = product::kMakerHomePage;
    const size_t host = home.find(L"://");
    ASSERT_NE(host, std::wstring::npos);
    EXPECT_EQ(home.find(L'/', host + 3), std::wstring::npos) << "no path, no trailing slash";
}

TEST(LinkTarget, HelpFailsWhenTheProgramFolderCannotBeObtained) {
    // LinkTarget lets the folder source's Error through rather than falling back to some other
    // path.
    EXPECT_THROW(LinkTarget(LinkCommand::Help, []() -> std::wstring { throw Error(L"no folder"); }), Error);
}

// ---- The command ---------------------------------------------------------------------------------

struct ShownBox {
    HWND owner;
    std::wstring text, title;
    UINT style;
};

// A link opener whose language file and message boxes are recorded instead of shown.
class LinkOpenerTest : public ::testing::Test {
protected:
    // Clears calls left by earlier tests, since the global outlives each fixture instance.
    void SetUp() override { g_openerCalls.clear(); }

    // The three callbacks capture this, so they write into the fixture's vectors and read
    // folderFails when they are called, not when the options are built.
    LinkOpener::Options RecordingOptions(std::wstring library, std::string entryPoint) {
        LinkOpener::Options options;
        options.library = std::move(library);
        options.entryPoint = std::move(entryPoint);
        options.programFolder = [this] {
            // Read on every call, which lets a test switch the failure on or off after the opener
            // has been built.
            if (folderFails) throw Error(L"the program folder cannot be obtained");
            return std::wstring(L"C:\\Vexa");
        };
        options.lookup = [this](std::wstring_view section, std::wstring_view key) {
            lookups.emplace_back(std::wstring(section), std::wstring(key));
            // Returns the key wrapped in angle brackets, so the box shows which key was read: key
            // "error02" gives "<error02>".
            return L"<" + std::wstring(key) + L">";
        };
        options.messageBox = [this](HWND owner, const std::wstring& text, const std::wstring& title, UINT style) {
            boxes.push_back({owner, text, title, style});
            // The box always answers IDOK, so the opener never sees a cancelled box.
            return IDOK;
        };
        return options;
    }
    LinkOpener::Options Working() { return RecordingOptions(ThisProgram(), "PixgrabRecordingOpener"); }

    bool folderFails = false;
    std::vector<std::pair<std::wstring, std::wstring>> lookups;
    std::vector<ShownBox> boxes;
    // Compared only by value against what the box and the opener receive.
    const HWND owner_ = reinterpret_cast<HWND>(0x5150);
};

TEST_F(LinkOpenerTest, EachCommandHandsItsTargetToTheShellAndReadsNoText) {
    LinkOpener opener(Working());
    for (LinkCommand command : kAllCommands) opener.Open(command, owner_);

    // Four commands give four calls, in kAllCommands order.
    ASSERT_EQ(g_openerCalls.size(), 4u);
    const std::wstring expected[] = {L"C:\\Vexa\\ayuda\\ayuda.htm",
                                     std::wstring(product::kMakerHomePage) + L"/historial.php?programa=vexapixgrab",
                                     product::kMakerHomePage, L"https://www.vialnet.example"};
    for (size_t i = 0; i < 4; ++i) {
        const OpenerCall& call = g_openerCalls[i];
        EXPECT_EQ(call.file, expected[i]);
        // The opener gets a null owner whatever window Open was given.
        EXPECT_EQ(call.owner, nullptr);
        EXPECT_EQ(call.verb, L"Open");
        // Parameters and directory arrive as empty texts, which the flags set in the exported
        // opener separate from null.
        EXPECT_TRUE(call.parametersGiven && call.parameters.empty()) << "an empty text, not a null pointer";
        EXPECT_TRUE(call.directoryGiven && call.directory.empty()) << "an empty text, not a null pointer";
        EXPECT_EQ(call.show, 10);
    }
    // A successful open reads no language text and shows no box.
    EXPECT_THAT(lookups, IsEmpty());
    EXPECT_THAT(boxes, IsEmpty());
}

TEST_F(LinkOpenerTest, AnOpenerThatCannotBeFoundShowsTheCommandsErrorBox) {
    struct Case {
        LinkCommand command;
        const wchar_t* errorKey;
    };
    // Help reports with error02, and all three web commands share error01.
    const Case cases[] = {{LinkCommand::Help, L"error02"},
                          {LinkCommand::History, L"error01"},
                          {LinkCommand::HomePage, L"error01"},
                          {LinkCommand::Partner, L"error01"}};
    // Two ways resolution fails: the library loads but has no such export, or the library cannot
    // be loaded at all; both must give the same box.
    const std::pair<std::wstring, std::string> unresolvable[] = {
        {L"shell32.dll", "PixgrabNoSuchOpener"},               // the library lacks the entry point
        {L"pixgrab-no-such-library.dll", "ShellExecuteW"},      // the library is missing
    };
    for (const auto& [library, entryPoint] : unresolvable) {
        for (const Case& c : cases) {
            // The recordings are reset per case because one fixture serves both nested loops.
            lookups.clear();
            boxes.clear();
            LinkOpener opener(RecordingOptions(library, entryPoint));
            opener.Open(c.command, owner_);

            const std::wstring key = c.errorKey;
            // The error text is read first from "errores", then the title from "titulos".
            EXPECT_THAT(lookups, ElementsAre(Pair(L"errores", key), Pair(L"titulos", L"titulo04")));
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].owner, owner_);
            EXPECT_EQ(boxes[0].text, L"<" + key + L">");
            // The title is the program's name, " - ", then the looked-up title text.
            EXPECT_EQ(boxes[0].title, L"Vexa Pixgrab - <titulo04>");
            EXPECT_EQ(boxes[0].style, 16u);
            // Checks that the literal 16 above is exactly MB_OK | MB_ICONERROR.
            EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK | MB_ICONERROR));
        }
    }
    // With nothing resolved, the exported opener is never reached.
    EXPECT_THAT(g_openerCalls, IsEmpty());
}

TEST_F(LinkOpenerTest, AFailedCommandDoesNotMakeTheNextOneShowAnything) {
    LinkOpener opener(Working());
    // Set after construction; the next Help call reads the folder and fails.
    folderFails = true;
    opener.Open(LinkCommand::Help, owner_);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"<error02>");
    // When the target cannot be formed, the opener is never called, and error02 is shown.
    EXPECT_THAT(g_openerCalls, IsEmpty()) << "a target that could not be formed is never handed over";

    lookups.clear();
    // HomePage still opens while the folder fails, because web targets never ask for it.
    opener.Open(LinkCommand::HomePage, owner_);
    folderFails = false;
    opener.Open(LinkCommand::Help, owner_);

    // Still one box: neither of the later successful calls showed anything or read any text.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_THAT(lookups, IsEmpty());
    ASSERT_EQ(g_openerCalls.size(), 2u);
    EXPECT_EQ(g_openerCalls[0].file, product::kMakerHomePage);
    EXPECT_EQ(g_openerCalls[1].file, L"C:\\Vexa\\ayuda\\ayuda.htm");
}

TEST_F(LinkOpenerTest, FailuresWhileTellingOfAFailureGoNoFurther) {
    LinkOpener::Options options = RecordingOptions(L"shell32.dll", "PixgrabNoSuchOpener");
    // A lookup that throws means there is no text to show; Open swallows the Error and shows no
    // box.
    options.lookup = [](std::wstring_view, std::wstring_view) -> std::wstring { throw Error(L"no text"); };
    LinkOpener noText(options);
    noText.Open(LinkCommand::Partner, owner_);  // nothing escapes, nothing shown
    EXPECT_THAT(boxes, IsEmpty());

    options = RecordingOptions(L"shell32.dll", "PixgrabNoSuchOpener");
    options.messageBox = [](HWND, const std::wstring&, const std::wstring&, UINT) -> int { throw Error(L"no box"); };
    LinkOpener noBox(options);
    noBox.Open(LinkCommand::History, owner_);
    // Both lookups ran before the box threw, and the throw did not leave Open.
    EXPECT_EQ(lookups.size(), 2u);
}

}  // namespace
}  // namespace pixgrab
