// The image browser in the real program: the capture folder's pictures in limagenes, a click shows
// one stretched into visor, files that cannot be shown leave the preview alone, and a capture joins
// the list.

#include <wincodec.h>

#include <algorithm>
#include <cstdlib>

#include "e2e/program_fixture.h"
#include "imaging/bmp_writer.h"
#include "support/hand_made_png.h"
#include "support/pixels.h"
#include "support/temp_folder.h"
#include "support/wic_codec.h"
#include "support/window_probes.h"
#include "win32/text.h"

namespace pixgrab::e2e {
namespace {

// Colours are packed as 0xRRGGBB, the same form Near and the screen pixels use.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kYellow = 0xFFFF00;
constexpr uint32_t kMagenta = 0xFF00FF;

// Left half red, right half blue.
uint32_t LeftRight(int x, int, int width, int) { return x < width / 2 ? kRed : kBlue; }
// Red, blue / green, yellow.
uint32_t Quadrants(int x, int y, int width, int height) {
    // The picture's top half is red then blue, the bottom half green then yellow, split at width /
    // 2 and height / 2.
    if (y < height / 2) return x < width / 2 ? kRed : kBlue;
    return x < width / 2 ? kGreen : kYellow;
}
uint32_t AllMagenta(int, int, int, int) { return kMagenta; }

// Fills every pixel from the colour function, which is given the position and the whole size.
Picture MakePicture(int width, int height, uint32_t (*colour)(int, int, int, int)) {
    Picture picture = Picture::Create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) picture.row(y)[x] = colour(x, y, width, height);
    }
    return picture;
}

// A 24-bit BMP header that claims the given size, followed by a few bytes only.
std::string BmpHeaderClaiming(int32_t width, int32_t height) {
    // 54 bytes: the 14-byte file header followed by the 40-byte info header, all fields
    // little-endian.
    std::string b(54, '\0');
    const auto put32 = [&](size_t at, uint32_t v) {
        // Writes the value little-endian, lowest byte first.
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    // The file size field claims 70 bytes, the 54 of the headers and the 16 that follow.
    put32(2, 54 + 16);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    // One plane and 24 bits a pixel: at 100000 x 100000 that claims 30000000000 bytes of pixels
    // behind just 16.
    b[26] = 1;
    b[28] = 24;
    return b + std::string(16, '\x7F');
}

// Compares the red, green and blue bytes one by one and ignores the top byte; 0xE81010 is near
// 0xFF0000 at tolerance 24 because no channel is more than 23 apart.
bool Near(uint32_t actual, uint32_t expected, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) return false;
    }
    return true;
}

// Points of the preview, as fractions of its size, and the colour the picture has there.
struct Probe {
    double x, y;
    uint32_t colour;
};

// The program started on a capture folder of the test's own, as the stored setting names it.
class BrowserEndToEnd : public ::testing::Test {
protected:
    // Each test gets a fresh folder, the stored setting points the program at it, and the
    // clipboard is emptied before the program starts.
    void SetUp() override {
        folder_ = std::make_unique<TempFolder>(L"vpg-browser");
        setting_.Set(folder_->path());
        EmptyClipboardForTest();
    }

    void Start() {
        // Keeps a copy a test has already made, so a test can prepare its folder inside that copy
        // before the program starts.
        if (!copy_) copy_ = std::make_unique<ProgramCopy>();
        program_ = std::make_unique<RunningProgram>(copy_->exe());
        main_ = program_->WaitForWindow(MainWindow::kClassName);
        ASSERT_NE(main_, nullptr) << "the main window did not appear";
        list_ = FindControl(main_, ids::imageList);
        visor_ = FindControl(main_, ids::preview);
        ASSERT_NE(list_, nullptr);
        ASSERT_NE(visor_, nullptr);
        // The folder is read on another thread and listed when ready.
        const std::wstring folder = WindowText(FindControl(main_, ids::folderBox));
        // Counts the files the listing should show by their extensions in the folder the program
        // displays; the wait ends only when the list holds exactly that many.
        const size_t images =
            FilesIn(folder, L"*.jpg").size() + FilesIn(folder, L"*.bmp").size() + FilesIn(folder, L"*.png").size();
        ASSERT_TRUE(WaitUntil([&] { return ListBoxItems(list_).size() == images; }, std::chrono::seconds(15)))
            << "the folder was not listed";
    }

    std::wstring File(const std::wstring& name) const { return folder_->path() + L"\\" + name; }

    // A click on the entry, as the list box tells its parent of it.
    void Click(const std::wstring& name) {
        const std::vector<std::wstring> items = ListBoxItems(list_);
        const auto found = std::find(items.begin(), items.end(), name);
        ASSERT_NE(found, items.end()) << NarrowUtf8(name) << " is not listed";
        ::SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(found - items.begin()), 0);
        ::SendMessageW(::GetParent(list_), WM_COMMAND, MAKEWPARAM(ids::imageList, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(list_));
    }

    bool Shows(const Pixels& pixels, const std::vector<Probe>& probes, int tolerance) const {
        // A preview under 20 pixels a side is taken as not showing the picture.
        if (pixels.width < 20 || pixels.height < 20) return false;
        for (const Probe& p : probes) {
            // Clamping maps a fraction of 1.0 to the last pixel: on a 200-pixel-wide preview 200
            // becomes 199.
            const int x = std::clamp(static_cast<int>(p.x * pixels.width), 0, pixels.width - 1);
            const int y = std::clamp(static_cast<int>(p.y * pixels.height), 0, pixels.height - 1);
            if (!Near(pixels.at(x, y), p.colour, tolerance)) return false;
        }
        return true;
    }

    // Waits for the preview to show the colours at the probes; paints come after the click's
    // handler has returned.
    bool WaitUntilShown(const std::vector<Probe>& probes, int tolerance = 24) {
        return WaitUntil([&] { return Shows(ClientAreaOnScreen(visor_), probes, tolerance); }, std::chrono::seconds(5));
    }

    std::string Describe(const std::vector<Probe>& probes) const {
        const Pixels pixels = ClientAreaOnScreen(visor_);
        std::string text = "visor " + std::to_string(pixels.width) + "x" + std::to_string(pixels.height) + ":";
        for (const Probe& p : probes) {
            const int x = std::clamp(static_cast<int>(p.x * pixels.width), 0, pixels.width - 1);
            const int y = std::clamp(static_cast<int>(p.y * pixels.height), 0, pixels.height - 1);
            char line[64];
            // An empty capture prints 0 at each probe, so the message can still be built.
            std::snprintf(line, sizeof(line), " (%d,%d)=%06X want %06X", x, y, pixels.pixels.empty() ? 0u : pixels.at(x, y),
                          p.colour);
            text += line;
        }
        return text;
    }

    SettingGuard setting_;
    std::unique_ptr<TempFolder> folder_;
    std::unique_ptr<ProgramCopy> copy_;
    std::unique_ptr<RunningProgram> program_;
    HWND main_ = nullptr;
    HWND list_ = nullptr;
    HWND visor_ = nullptr;
};

// All four probes sit in the top half, a quarter in from each side, clear of the red and blue
// boundary.
const std::vector<Probe> kLeftRight = {{0.25, 0.1, kRed}, {0.25, 0.5, kRed}, {0.75, 0.1, kBlue}, {0.75, 0.5, kBlue}};

TEST_F(BrowserEndToEnd, ListsJpgBmpAndPngOnlyAndAClickShowsThePicture) {
    WriteFileBytes(File(L"a.JPG"), EncodeWithWic(GUID_ContainerFormatJpeg, MakePicture(64, 32, LeftRight)));
    WriteBmp(MakePicture(6, 4, AllMagenta), File(L"b.bmp"));
    WriteFileBytes(File(L"c.png"), EncodeWithWic(GUID_ContainerFormatPng, MakePicture(8, 8, Quadrants)));
    WriteFileBytes(File(L"e.gif"), "GIF89a");
    // A name with CJK and Cyrillic letters checks that wide file names are listed and opened.
    WriteBmp(MakePicture(8, 8, Quadrants), File(L"d 画面 Ёж.bmp"));
    Start();

    EXPECT_EQ(WindowText(FindControl(main_, ids::folderBox)), folder_->path());
    // The GIF is left out, and the upper-case .JPG is listed.
    EXPECT_EQ(ListBoxItems(list_), (std::vector<std::wstring>{L"a.JPG", L"b.bmp", L"c.png", L"d 画面 Ёж.bmp"}));

    Click(L"a.JPG");
    // JPEG compression shifts the colours, so this match allows 40 a channel; the BMPs below must
    // match exactly.
    EXPECT_TRUE(WaitUntilShown(kLeftRight, 40)) << Describe(kLeftRight);
    Click(L"b.bmp");
    const std::vector<Probe> magenta = {{0.0, 0.0, kMagenta}, {0.5, 0.5, kMagenta}, {1.0, 1.0, kMagenta}};
    EXPECT_TRUE(WaitUntilShown(magenta, 0)) << Describe(magenta);
    Click(L"d 画面 Ёж.bmp");
    const std::vector<Probe> quadrants = {{0.25, 0.25, kRed}, {0.75, 0.25, kBlue}, {0.25, 0.75, kGreen},
                                          {0.75, 0.75, kYellow}};
    EXPECT_TRUE(WaitUntilShown(quadrants, 0)) << Describe(quadrants);
    // b.bmp is shown in between because c.png has the same quadrants as the picture before it;
    // without the change, the check below would pass even if the PNG never drew.
    Click(L"b.bmp");
    ASSERT_TRUE(WaitUntilShown(magenta, 0)) << Describe(magenta);
    Click(L"c.png");
    EXPECT_TRUE(WaitUntilShown(quadrants, 0)) << Describe(quadrants);
}

TEST_F(BrowserEndToEnd, TheDefaultFolderEndingInABackslashShowsItsPicturesToo) {
    // With no stored folder the program uses its default, which ends in a backslash.
    setting_.Clear();
    copy_ = std::make_unique<ProgramCopy>();
    const std::wstring folder = copy_->defaultCaptureFolder();
    // The default folder must not exist yet; CreateDirectoryW fails when it does.
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    // No separator is added, since the folder already ends in one.
    WriteBmp(MakePicture(40, 20, LeftRight), folder + L"izquierda.bmp");
    Start();
    ASSERT_EQ(WindowText(FindControl(main_, ids::folderBox)), folder);
    // camino, a backslash and the name: two backslashes in a row, which the file system reads as one.
    Click(L"izquierda.bmp");
    EXPECT_TRUE(WaitUntilShown(kLeftRight, 0)) << Describe(kLeftRight);
}

TEST_F(BrowserEndToEnd, AWidePictureIsStretchedOverTheWholePreview) {
    // The picture is four times wider than it is high.
    WriteBmp(MakePicture(1600, 400, Quadrants), File(L"wide.bmp"));
    Start();
    Click(L"wide.bmp");
    // Kept in proportion it would leave bands of the empty box above and below; drawn unscaled,
    // its top-left quarter would cover everything.
    const std::vector<Probe> stretched = {
        {0.0, 0.0, kRed},      {1.0, 0.0, kBlue},      {0.0, 1.0, kGreen},     {1.0, 1.0, kYellow},
        {0.25, 0.25, kRed},    {0.75, 0.25, kBlue},    {0.25, 0.75, kGreen},   {0.75, 0.75, kYellow},
        {0.45, 0.45, kRed},    {0.55, 0.45, kBlue},    {0.45, 0.55, kGreen},   {0.55, 0.55, kYellow},
    };
    // The probes at 0.45 and 0.55 sit just off the centre lines, so only a picture stretched to
    // the preview's exact size puts each quadrant under them.
    EXPECT_TRUE(WaitUntilShown(stretched, 8)) << Describe(stretched);
}

TEST_F(BrowserEndToEnd, FilesThatCannotBeShownLeaveThePreviewAndTheProgramAsTheyWere) {
    const std::string jpeg = EncodeWithWic(GUID_ContainerFormatJpeg, MakePicture(64, 48, AllMagenta));
    std::string garbage(4096, '\0');
    uint32_t seed = 2024;
    // A linear congruential generator gives fixed bytes, the top byte of each state, so every run
    // writes the same garbage.
    for (char& byte : garbage) byte = char((seed = seed * 1664525u + 1013904223u) >> 24);
    const std::string png = EncodeWithWic(GUID_ContainerFormatPng, MakePicture(64, 48, AllMagenta));
    const std::vector<uint8_t> huge = HandMadePng::Claiming(60000, 60000);
    struct BadFile {
        const wchar_t* name;
        std::string bytes;
        // When false, only the earlier picture with a notice counts as a pass.
        bool mayShow;  // a decoder may make something of it; then it shows the file's magenta
        // Written and listed, then deleted before any click.
        bool removedAfterListing = false;
    };
    const BadFile cases[] = {
        {L"empty.bmp", "", false},
        {L"cut.jpg", jpeg.substr(0, jpeg.size() * 3 / 4), true},
        {L"garbage.bmp", garbage, false},
        {L"huge.bmp", BmpHeaderClaiming(100000, 100000), false},
        {L"png.jpg", EncodeWithWic(GUID_ContainerFormatPng, MakePicture(16, 16, AllMagenta)), true},
        {L"gone.jpg", jpeg, false, true},
        {L"empty.png", "", false},
        {L"cut.png", png.substr(0, png.size() / 2), false},
        {L"huge.png", std::string(huge.begin(), huge.end()), false},
    };
    WriteBmp(MakePicture(40, 20, LeftRight), File(L"good.bmp"));
    for (const BadFile& c : cases) WriteFileBytes(File(c.name), c.bytes);
    Start();
    // Every case is listed, even the empty ones, since the listing goes by extension and not by
    // content.
    ASSERT_EQ(ListBoxItems(list_).size(), std::size(cases) + 1);
    // Deleted by another program: the list lets it go, so it can no longer be clicked.
    for (const BadFile& c : cases) {
        if (!c.removedAfterListing) continue;
        ASSERT_TRUE(::DeleteFileW(File(c.name).c_str()));
        EXPECT_TRUE(WaitUntil(
            [&] {
                const std::vector<std::wstring> items = ListBoxItems(list_);
                return std::find(items.begin(), items.end(), c.name) == items.end();
            },
            std::chrono::seconds(15)))
            << NarrowUtf8(c.name) << " is still listed";
    }

    // The notice is expected in the system tooltip background colour, converted to the 0xRRGGBB
    // form used by the probes.
    const uint32_t noticeColour = Rgb(::GetSysColor(COLOR_INFOBK));
    // The lower left of the preview: red with the picture alone, the notice's colour under a notice.
    const Probe bottom{0.25, 1.0, kRed};
    std::vector<Probe> goodWithoutNotice = kLeftRight;
    goodWithoutNotice.push_back(bottom);
    std::vector<Probe> goodWithNotice = kLeftRight;
    goodWithNotice.push_back({bottom.x, bottom.y, noticeColour});
    // Magenta at the top and at the bottom centre, in case a decoder shows the damaged file's own
    // colour.
    const std::vector<Probe> shownInstead = {{0.25, 0.1, kMagenta}, {0.75, 0.1, kMagenta}, {0.5, 1.0, kMagenta}};

    for (const BadFile& c : cases) {
        if (c.removedAfterListing) continue;
        SCOPED_TRACE(NarrowUtf8(c.name));
        // Showing good.bmp first in each round makes the kept picture recognisable after the bad
        // click.
        Click(L"good.bmp");
        ASSERT_TRUE(WaitUntilShown(goodWithoutNotice, 0)) << Describe(goodWithoutNotice);

        Click(c.name);
        const bool kept = WaitUntil(
            [&] {
                const Pixels pixels = ClientAreaOnScreen(visor_);
                // Passes on the earlier picture with the notice, or, where the case allows it, on
                // the file's own magenta.
                return Shows(pixels, goodWithNotice, 0) || (c.mayShow && Shows(pixels, shownInstead, 40));
            },
            std::chrono::seconds(5));
        EXPECT_TRUE(kept) << "neither the earlier picture with a notice nor the file itself: "
                          << Describe(goodWithNotice);
        EXPECT_TRUE(IsResponsive(main_));
        EXPECT_FALSE(program_->HasExited());
    }
}

TEST_F(BrowserEndToEnd, ACaptureJoinsTheListAndReplacesTheClickedPicture) {
    WriteBmp(MakePicture(40, 20, LeftRight), File(L"old.bmp"));
    Start();
    ASSERT_EQ(ListBoxItems(list_), (std::vector<std::wstring>{L"old.bmp"}));
    Click(L"old.bmp");
    ASSERT_TRUE(WaitUntilShown(kLeftRight, 0)) << Describe(kLeftRight);

    // The program saves the clipboard picture into the test's folder, as it watches for captures.
    PutPictureOnClipboard(MakePicture(30, 30, AllMagenta));
    ASSERT_TRUE(WaitUntil([&] { return FilesIn(folder_->path()).size() == 2; }, kCaptureWait)) << "no capture";
    std::vector<std::wstring> files = FilesIn(folder_->path());
    // Removing the old name leaves only the new capture's name, whatever it is.
    files.erase(std::remove(files.begin(), files.end(), L"old.bmp"), files.end());
    ASSERT_EQ(files.size(), 1u);
    const std::wstring capture = files[0];
    EXPECT_TRUE(WaitUntil([&] { return ListBoxItems(list_).size() == 2; }, std::chrono::seconds(5)));
    const std::vector<std::wstring> listed = ListBoxItems(list_);
    EXPECT_NE(std::find(listed.begin(), listed.end(), capture), listed.end()) << NarrowUtf8(capture);
    const std::vector<Probe> captured = {{0.0, 0.0, kMagenta}, {0.5, 0.5, kMagenta}, {1.0, 1.0, kMagenta}};
    // Shown without a click: the capture takes the preview's place.
    EXPECT_TRUE(WaitUntilShown(captured, 0)) << Describe(captured);

    // The new file can be shown like any other, and the old one again after it.
    Click(capture);
    // Tolerance 40, as when the JPEG was shown, because the capture may have been saved lossily.
    EXPECT_TRUE(WaitUntilShown(captured, 40)) << Describe(captured);
    Click(L"old.bmp");
    EXPECT_TRUE(WaitUntilShown(kLeftRight, 0)) << Describe(kLeftRight);
}

}  // namespace
}  // namespace pixgrab::e2e
