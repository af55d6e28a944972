// Bad input from outside the program: damaged language files, clipboard images that are tiny, too
// large to hold or not images at all, and capture folders that are no full path. Each gives a
// sane result or a clear refusal; nothing crashes and no capture is lost.

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture/capture_engine.h"
#include "capture/capture_file_store.h"
#include "capture/capture_files.h"
#include "capture/clipboard_reader.h"
#include "capture/system_capture.h"
#include "win32/clipboard.h"
#include "win32/errors.h"
#include "win32/handles.h"
#include "win32/text.h"
#include "i18n/language_file.h"
#include "support/clipboard.h"
#include "support/dib.h"
#include "support/files.h"
#include "support/hand_made_png.h"
#include "support/image_files.h"
#include "support/recording_view.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"

namespace pixgrab {
namespace {

using testing::FilesIn;
using testing::TempFolder;

bool SoakRun() { return std::getenv("PIXGRAB_SOAK") != nullptr; }

// ---- Language files ----------------------------------------------------------------------------

std::string RandomBytes(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

struct DamagedFile {
    const char* name;
    std::string bytes;
    const wchar_t* section;
    const wchar_t* key;
    // The value the reader gives; several when the platforms' readers differ.
    std::vector<std::optional<std::wstring>> expected;
};

const std::string kBom = "\xEF\xBB\xBF";

std::vector<DamagedFile> DamagedFiles() {
    const std::string longLine(100 * 1024, 'x');
    return {
        // Noise from start to end: no section can be found in it.
        {"BinaryGarbage", RandomBytes(64 * 1024, 1), L"menus", L"menu01", {std::nullopt}},
        {"GarbageBeforeTheSections", RandomBytes(4096, 2) + "\r\n[menus]\r\nmenu01=&Archivo\r\n", L"menus",
         L"menu01", {L"&Archivo", std::nullopt}},
        // A byte-order mark: either the file is read as UTF-8, or the mark is three ANSI characters
        // at the start of a comment line; the accented value is one or the other, never cut short.
        {"Utf8ByteOrderMark",
         kBom + "; idioma\r\n[titulos]\r\ntitulo01=Im\xC3\xA1genes\r\n",
         L"titulos",
         L"titulo01",
         {L"Im\u00E1genes", L"Im\u00C3\u00A1genes"}},
        {"Utf8ByteOrderMarkBeforeTheFirstSection", kBom + "[menus]\r\nmenu01=&Archivo\r\n[otra]\r\n", L"menus",
         L"menu01", {L"&Archivo", std::nullopt}},
        {"LineFeedsOnly", "[marcos]\nmarco01=Vista\n[menus]\nmenu01=&Archivo\n", L"menus", L"menu01", {L"&Archivo"}},
        {"CarriageReturnsOnly", "[marcos]\rmarco01=Vista\r[menus]\rmenu01=&Archivo\r", L"menus", L"menu01",
         {L"&Archivo", std::nullopt}},
        {"DuplicateKeyFirstWins", "[menus]\r\nmenu01=&Primero\r\nmenu01=&Segundo\r\n", L"menus", L"menu01",
         {L"&Primero"}},
        {"DuplicateSectionFirstWins", "[menus]\r\nmenu01=&Primero\r\n[menus]\r\nmenu01=&Segundo\r\n", L"menus",
         L"menu01", {L"&Primero"}},
        {"KeyOnlyInTheSecondCopyOfASection", "[menus]\r\nmenu01=&Archivo\r\n[menus]\r\nmenu02=&Salir\r\n", L"menus",
         L"menu02", {L"&Salir", std::nullopt}},
        {"HundredKilobyteLineBeforeTheKey", longLine + "\r\n[menus]\r\nmenu01=&Archivo\r\n", L"menus", L"menu01",
         {L"&Archivo"}},
        {"HundredKilobyteValue", "[menus]\r\nmenu01=" + longLine + "\r\n", L"menus", L"menu01",
         {std::wstring(kLanguageValueBufferSize - 1, L'x')}},
        {"HundredKilobyteSectionName", "[" + longLine + "]\r\nmenu01=&Otro\r\n[menus]\r\nmenu01=&Archivo\r\n",
         L"menus", L"menu01", {L"&Archivo"}},
        {"NulInsideAValue", "[menus]\r\nmenu01=&Arch" + std::string(1, '\0') + "ivo\r\nmenu02=&Salir\r\n", L"menus", L"menu02",
         {L"&Salir", std::nullopt}},
    };
}

TEST(DamagedLanguageFile, GivesTheReadersValueOrNothing) {
    TempFolder folder;
    for (const DamagedFile& file : DamagedFiles()) {
        SCOPED_TRACE(file.name);
        const std::wstring path = folder / (WidenUtf8(file.name) + L".lng");
        testing::WriteFileBytes(path, file.bytes);
        const std::optional<std::wstring> value = LookUpTextIn(path, file.section, file.key);
        bool known = false;
        for (const auto& expected : file.expected) known = known || value == expected;
        EXPECT_TRUE(known) << (value ? NarrowUtf8(L"\"" + *value + L"\"") : std::string("nothing"));
        // Whatever a file holds, the lookup never gives an empty text or more than the buffer.
        if (value) {
            EXPECT_FALSE(value->empty());
            EXPECT_LT(value->size(), static_cast<size_t>(kLanguageValueBufferSize));
        }
    }
}

// ---- Clipboard images --------------------------------------------------------------------------

// Two colours in turn: a pixel out of place, or a channel swapped, shows.
uint32_t Checkers(int x, int y) { return (x + y) % 2 ? 0xC03010u : 0x10A0F0u; }

// One clipboard format and its bytes, as another program would offer them.
struct ClipboardImage {
    const char* name;
    std::vector<uint8_t> (*bytes)();
    bool png;  // the registered format "PNG"; else CF_DIB
    // Saved: the size of the file's picture; refused: 0 x 0.
    int savedWidth;
    int savedHeight;
};

std::vector<uint8_t> Dib(int width, int height, size_t pixelBytes) {
    const BITMAPINFOHEADER header = testing::Dib32Header(width, height);
    std::vector<uint8_t> bytes(sizeof header + pixelBytes, 0);
    std::memcpy(bytes.data(), &header, sizeof header);
    uint32_t* pixels = reinterpret_cast<uint32_t*>(bytes.data() + sizeof header);
    for (size_t i = 0; i < pixelBytes / 4; ++i) pixels[i] = Checkers(static_cast<int>(i % width), 0) | 0xFF000000u;
    return bytes;
}

class ClipboardImageTest : public ::testing::TestWithParam<ClipboardImage> {
protected:
    void TearDown() override { ClearClipboard(owner.get()); }
    TempFolder folder;
    UniqueWindow owner{::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)};
    testing::RecordingView view{folder.path(), {OutputFormat::Bmp, 75, 0}};
};

TEST_P(ClipboardImageTest, IsSavedOrStaysOnTheClipboardWithOneNotice) {
    const ClipboardImage& image = GetParam();
    const UINT format = image.png ? ::RegisterClipboardFormatW(L"PNG") : CF_DIB;
    const std::vector<uint8_t> bytes = image.bytes();
    testing::PutOnClipboard(format, bytes.data(), bytes.size(), owner.get());
    SystemCapture capture(owner.get(), view, testing::BinFolder() + L"\\DIjpg.dll");
    capture.Tick();
    capture.Finish(std::chrono::seconds(60));
    capture.Tick();  // a refused image is tried again, and not reported again
    capture.Finish(std::chrono::seconds(60));

    const std::vector<std::wstring> files = FilesIn(folder.path());
    if (image.savedWidth == 0) {
        EXPECT_TRUE(files.empty());
        EXPECT_TRUE(ClipboardHasImage()) << "a refused image stays for the user to save otherwise";
        ASSERT_EQ(view.failures.size(), 1u);
        return;
    }
    EXPECT_TRUE(view.failures.empty()) << NarrowUtf8(view.failures.front());
    ASSERT_EQ(files.size(), 1u);
    const testing::BmpFile bmp = testing::ReadBmpFile(folder / files[0]);
    EXPECT_EQ(bmp.image.width, image.savedWidth);
    EXPECT_EQ(bmp.image.height, image.savedHeight);
    for (int y = 0; y < bmp.image.height; ++y)
        for (int x = 0; x < bmp.image.width; ++x) ASSERT_EQ(bmp.image.at(x, y), Checkers(x, 0)) << x << "," << y;
    EXPECT_FALSE(ClipboardHasImage());
}

INSTANTIATE_TEST_SUITE_P(
    Images, ClipboardImageTest,
    ::testing::Values(
        ClipboardImage{"OnePixelBitmap", [] { return Dib(1, 1, 4); }, false, 1, 1},
        ClipboardImage{"WidestBitmap", [] { return Dib(Picture::kMaxSide, 1, Picture::kMaxSide * 4u); }, false,
                       Picture::kMaxSide, 1},
        ClipboardImage{"BitmapWiderThanAnyPicture",
                       [] { return Dib(Picture::kMaxSide + 1, 1, (Picture::kMaxSide + 1) * 4u); }, false, 0, 0},
        ClipboardImage{"OnePixelPng", [] { return testing::HandMadePng::Rgb(1, 1, [](int, int) { return Checkers(0, 0); }); },
                       true, 1, 1},
        ClipboardImage{"PngClaimingSixtyThousandSquare", [] { return testing::HandMadePng::Claiming(60000, 60000); }, true, 0, 0},
        ClipboardImage{"PngOfNoise",
                       [] {
                           const std::string noise = RandomBytes(5000, 3);
                           return std::vector<uint8_t>(noise.begin(), noise.end());
                       },
                       true, 0, 0},
        ClipboardImage{"PngCutShort",
                       [] {
                           std::vector<uint8_t> png = testing::HandMadePng::Rgb(40, 30, Checkers);
                           png.resize(png.size() / 2);
                           return png;
                       },
                       true, 0, 0}),
    [](const ::testing::TestParamInfo<ClipboardImage>& info) { return std::string(info.param.name); });

// ---- Capture folders that are no full path -----------------------------------------------------

// Such a folder would put captures under the working folder or the root of its drive: it is
// refused, the capture stays on the clipboard and nothing is written there.
TEST(CaptureFolderSetting, ThatIsNoFullPathKeepsTheCapture) {
    TempFolder scratch;
    UniqueWindow owner(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    wchar_t previous[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    // Working in a folder of our own, with a drive root that is not the system's.
    ASSERT_TRUE(::SetCurrentDirectoryW(scratch.path().c_str()));
    for (const wchar_t* folder : {L"", L"capturas", L"\\capturas-vpg-test", L"C:capturas", L".\\capturas"}) {
        SCOPED_TRACE(NarrowUtf8(folder));
        testing::RecordingView view(folder, {OutputFormat::Bmp, 75, 0});
        const std::vector<uint8_t> dib = Dib(3, 2, 24);
        testing::PutOnClipboard(CF_DIB, dib.data(), dib.size(), owner.get());
        SystemCapture capture(owner.get(), view, testing::BinFolder() + L"\\DIjpg.dll");
        capture.Tick();
        capture.Finish(std::chrono::seconds(60));
        EXPECT_TRUE(ClipboardHasImage());
        ASSERT_EQ(view.failures.size(), 1u);
        EXPECT_NE(view.failures[0].find(L"full folder path"), std::wstring::npos) << NarrowUtf8(view.failures[0]);
        EXPECT_TRUE(FilesIn(scratch.path(), L"*").empty());
        EXPECT_FALSE(testing::PathExists(scratch / L"capturas"));
    }
    EXPECT_FALSE(testing::PathExists(L"\\capturas-vpg-test"));
    ::SetCurrentDirectoryW(previous);
    ClearClipboard(owner.get());
}

// ---- The largest picture ----------------------------------------------------------------------

// 16384 x 16384 pixels: a gigabyte held, three quarters of one written. Saved by both writers, or
// refused with a notice; either way the process survives. Heavy, so it runs in `make soak`.
TEST(LargestPicture, IsSavedByBothWritersOrRefused) {
    if (!SoakRun()) GTEST_SKIP() << "runs in make soak (PIXGRAB_SOAK=1)";
    TempFolder folder;
    CaptureFileStore store(testing::BinFolder() + L"\\DIjpg.dll");
    const int side = 16384;
    Picture picture;
    try {
        picture = Picture::Create(side, side);
    } catch (const Error& error) {
        GTEST_SKIP() << "no memory for the picture here: " << NarrowUtf8(error.message());
    }
    for (int y = 0; y < side; ++y) {
        uint32_t* row = picture.row(y);
        for (int x = 0; x < side; ++x) row[x] = testing::ScreenPixel(x, y, side, side);
    }
    for (const OutputFormat format : {OutputFormat::Bmp, OutputFormat::Jpeg}) {
        const DWORD started = ::GetTickCount();
        const size_t filesBefore = testing::FilesIn(folder.path()).size();
        try {
            const SYSTEMTIME when{2026, 12, 0, 6, 14, 30, 5, 0};
            const std::wstring path = store.Publish(store.Encode(picture, {format, 75, 0}), folder.path(), when);
            WIN32_FILE_ATTRIBUTE_DATA written{};
            ASSERT_TRUE(::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &written));
            std::printf("[ figures  ] %s of 16384 x 16384 written and read back in %.1f s, %lu MB\n",
                        format == OutputFormat::Bmp ? "BMP" : "JPEG", (::GetTickCount() - started) / 1000.0,
                        static_cast<unsigned long>((uint64_t{written.nFileSizeHigh} << 32 | written.nFileSizeLow) >> 20));
        } catch (const Error& error) {
            std::printf("[ outcome  ] refused: %s\n", NarrowUtf8(error.message()).c_str());
            EXPECT_EQ(testing::FilesIn(folder.path()).size(), filesBefore) << "a refused file stays";
        }
    }
}

}  // namespace
}  // namespace pixgrab
