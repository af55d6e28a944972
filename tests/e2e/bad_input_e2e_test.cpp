// Bad input to the real program: damaged language files (it either starts or shows the language
// file error and ends after OK, never crashes) and the largest clipboard bitmap it accepts.

#include <algorithm>
#include <cstdlib>
#include <random>

#include "e2e/language_file_edits.h"
#include "e2e/program_fixture.h"
#include "i18n/language_file.h"
#include "support/dib.h"
#include "support/image_files.h"
#include "support/message_box.h"
#include "support/window_probes.h"
#include "win32/text.h"

namespace pixgrab::e2e {
namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The shipped file with `key=` given another value in front of its own, in the same section.
std::string WithValueBefore(const std::string& key, const std::string& value) {
    return Replaced(ShippedLanguageFile(), "\r\n" + key + "=", "\r\n" + key + "=" + value + "\r\n" + key + "=");
}

struct DamagedLanguageFile {
    const char* name;
    std::string (*bytes)();
    // The window's title after start-up, one of these (the platforms' readers differ); none: the
    // language file error ends the program.
    std::vector<std::wstring> (*titles)();
};

std::wstring ShippedTitle() {
    return L"Vexa Pixgrab - " + LookUpTextIn(BinFolder() + L"\\idioma.lng", L"titulos", L"titulo01").value();
}

class DamagedLanguageFileEndToEnd : public ::testing::TestWithParam<DamagedLanguageFile> {
protected:
    SettingGuard setting_;
};

TEST_P(DamagedLanguageFileEndToEnd, StartsOrShowsTheLanguageFileErrorAndEndsAfterOk) {
    setting_.Clear();
    ProgramCopy::Options options;
    options.languageFile = GetParam().bytes();
    ProgramCopy copy(options);
    RunningProgram program(copy.exe());
    const std::vector<std::wstring> titles = GetParam().titles();

    if (titles.empty()) {
        const std::optional<MessageBoxSeen> box = WaitForMessageBox(program);
        ASSERT_TRUE(box.has_value()) << "no message box; the program " << (program.HasExited() ? "ended" : "runs on");
        EXPECT_EQ(box->title, kLanguageFileErrorTitle);
        PressMessageBoxButton(box->window);
        ASSERT_TRUE(program.WaitForExit(std::chrono::seconds(10))) << "the program did not end after OK";
        EXPECT_EQ(program.ExitCode(), kLanguageFileErrorExitCode) << "ended otherwise than by the error";
        return;
    }
    HWND main = program.WaitForWindow(MainWindow::kClassName);
    ASSERT_NE(main, nullptr) << "no main window; the program " << (program.HasExited() ? "ended" : "runs on");
    EXPECT_NE(std::find(titles.begin(), titles.end(), WindowText(main)), titles.end()) << NarrowUtf8(WindowText(main));
    EXPECT_FALSE(FindMessageBox(program).has_value());
    EXPECT_TRUE(IsResponsive(main));
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedLanguageFileEndToEnd,
    ::testing::Values(
        DamagedLanguageFile{"BinaryGarbage",
                            [] {
                                std::mt19937 random(11);
                                std::string bytes(64 * 1024, '\0');
                                for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
                                return bytes;
                            },
                            [] { return std::vector<std::wstring>{}; }},
        // The mark either makes the reader take the file as UTF-8, in which the shipped accents are
        // not valid, or sits at the start of the first line, a comment: the texts are all there.
        DamagedLanguageFile{"Utf8ByteOrderMark", [] { return "\xEF\xBB\xBF" + ShippedLanguageFile(); },
                            [] {
                                return std::vector<std::wstring>{
                                    L"Vexa Pixgrab - Capturando Im\uFFFDgenes F\uFFFDcilmente", ShippedTitle()};
                            }},
        DamagedLanguageFile{"LineFeedsOnly", [] { return Replaced(ShippedLanguageFile(), "\r\n", "\n"); },
                            [] { return std::vector<std::wstring>{ShippedTitle()}; }},
        DamagedLanguageFile{"DuplicateKeys", [] { return WithValueBefore("titulo01", "Primero"); },
                            [] { return std::vector<std::wstring>{L"Vexa Pixgrab - Primero"}; }},
        DamagedLanguageFile{"HundredKilobyteLines",
                            [] {
                                return "; " + std::string(100 * 1024, '-') + "\r\n" +
                                       WithValueBefore("titulo01", std::string(100 * 1024, 'x'));
                            },
                            [] {
                                return std::vector<std::wstring>{L"Vexa Pixgrab - " +
                                                                 std::wstring(kLanguageValueBufferSize - 1, L'x')};
                            }}),
    [](const ::testing::TestParamInfo<DamagedLanguageFile>& info) { return std::string(info.param.name); });

// 16384 x 16384 pixels, the most a picture may hold: a gigabyte on the clipboard. Saved, or
// refused with the image kept; the program survives either way. Heavy: runs in `make soak`.
class LargestBitmapEndToEnd : public ProgramTest {
protected:
    void SetUp() override {
        if (!std::getenv("PIXGRAB_SOAK")) GTEST_SKIP() << "runs in make soak (PIXGRAB_SOAK=1)";
        ProgramTest::SetUp();
    }
};

TEST_F(LargestBitmapEndToEnd, IsSavedOrKeptAndTheProgramSurvives) {
    const int side = 16384;
    {
        UniqueGlobal memory = ScreenDib(side, side);
        if (!memory) GTEST_SKIP() << "no gigabyte for the clipboard here";
        PutOnClipboard(CF_DIB, std::move(memory));
    }
    const DWORD started = ::GetTickCount();
    // Saved when the clipboard is emptied; kept when it still holds the image after the file
    // would long have been written.
    const bool emptied = WaitUntil([] { return !ClipboardHoldsPicture(); }, std::chrono::minutes(4));
    const double seconds = (::GetTickCount() - started) / 1000.0;
    std::printf("[ outcome  ] 16384 x 16384 on the clipboard: %s after %.0f s\n",
                emptied ? "saved" : "kept on the clipboard", seconds);
    EXPECT_FALSE(program_->HasExited()) << "the program ended";
    // Busy for a while, painting the preview from a gigabyte, but it comes back.
    const DWORD saved = ::GetTickCount();
    EXPECT_TRUE(WaitUntil([&] { return IsResponsive(main_, std::chrono::seconds(10)); }, std::chrono::minutes(5)));
    std::printf("[ outcome  ] answering again %.0f s later\n", (::GetTickCount() - saved) / 1000.0);
    EXPECT_FALSE(FindMessageBox(*program_).has_value());
    const std::vector<std::wstring> files = Captures();
    if (emptied) {
        ASSERT_EQ(files.size(), 1u);
        const testing::JpegFile jpeg = testing::ReadJpegFile(CaptureFolder() + files[0]);
        EXPECT_EQ(jpeg.image.width, side);
        EXPECT_EQ(jpeg.image.height, side);
    } else {
        EXPECT_TRUE(files.empty());
    }
    EmptyClipboardForTest();
}

}  // namespace
}  // namespace pixgrab::e2e
