// Faults around the real program: a capture folder that goes away or cannot be made, the encoder
// library missing, broken or planted in the working folder, libraries planted beside the program
// under system libraries' names, the clipboard held by another program, two copies running at once,
// a folder near the path limit, odd stored folders. Each ends with no capture lost and the
// program running; a failed capture never opens a modal box.

#include <algorithm>
#include <functional>

#include "capture/naming.h"
#include "e2e/capture_names.h"
#include "e2e/program_fixture.h"
#include "support/dib.h"
#include "support/image_files.h"
#include "support/message_box.h"
#include "support/pixels.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "support/unix_bridge.h"
#include "support/window_probes.h"
#include "win32/text.h"

namespace pixgrab::e2e {
namespace {

// More than two ticks on a slow machine; only ever used to wait for something not to happen.
constexpr std::chrono::milliseconds kTwoTicks{7000};

std::wstring WithoutTrailingSeparator(std::wstring path) {
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

// The writers' scratch files in the temporary folder the programs share with this test.
std::vector<std::wstring> ScratchFilesInTemp() {
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
    std::vector<std::wstring> scratch;
    for (const std::wstring& name : FilesIn(std::wstring(temp, length))) {
        if (_wcsnicmp(name.c_str(), L"vpg", 3) == 0 && name.size() > 4 &&
            _wcsicmp(name.c_str() + name.size() - 4, L".tmp") == 0) {
            scratch.push_back(name);
        }
    }
    return scratch;
}

// Every picture of these tests differs from the others in its size, so a file tells which it holds.
Picture NumberedPicture(int number) { return SeededPicture(60 + number * 7, 40 + number * 3, number); }

class FaultsEndToEnd : public ProgramTest {
protected:
    void SetUp() override {}  // each test starts the program as it needs

    // Running, answering, and showing no modal box.
    void ExpectRunningWithoutABox() {
        EXPECT_FALSE(program_->HasExited()) << "the program ended";
        EXPECT_TRUE(IsResponsive(main_)) << "the program does not answer";
        const std::optional<MessageBoxSeen> box = FindMessageBox(*program_);
        EXPECT_FALSE(box.has_value()) << "a box: " << NarrowUtf8(box ? box->text : L"");
    }

    // The failure notice: a band in the tooltip colour along the bottom of the preview (its text
    // cannot be read from another process).
    bool PreviewShowsANotice() const {
        const Pixels shown = ClientAreaOnScreen(Control(ids::preview));
        if (shown.width < 8 || shown.height < 8) return false;
        const uint32_t colour = Rgb(::GetSysColor(COLOR_INFOBK));
        return shown.at(1, shown.height - 2) == colour && shown.at(shown.width - 2, shown.height - 2) == colour;
    }

    // The picture is still on the clipboard after two ticks, the preview says why, and `folder`
    // holds no capture.
    void ExpectKeptOnTheClipboard(const std::wstring& folder) {
        ::Sleep(static_cast<DWORD>(kTwoTicks.count()));
        EXPECT_TRUE(ClipboardHoldsPicture()) << "the picture left the clipboard without being saved";
        EXPECT_TRUE(FilesIn(folder).empty()) << NarrowUtf8(FilesIn(folder).front());
        EXPECT_TRUE(PreviewShowsANotice()) << "the failed capture was not reported";
        ExpectRunningWithoutABox();
    }

    // Waits for `folder` to hold exactly one capture of the picture and for the clipboard to be
    // emptied; with kCheckTheNextTick, also that the next tick saves nothing more.
    static constexpr bool kCheckTheNextTick = true;
    void ExpectSavedOnce(const std::wstring& folder, const Picture& picture, const wchar_t* extension,
                         bool checkTheNextTick = false) {
        ASSERT_TRUE(WaitUntil([&] { return !FilesIn(folder).empty(); }, kCaptureWait)) << "nothing was saved";
        EXPECT_TRUE(WaitUntil([] { return !ClipboardHoldsPicture(); }, std::chrono::seconds(5)));
        EXPECT_TRUE(WaitUntil([&] { return !PreviewShowsANotice(); }, std::chrono::seconds(5)))
            << "the notice stays after the capture was saved";
        if (checkTheNextTick) ::Sleep(4000);
        const std::vector<std::wstring> files = FilesIn(folder);
        ASSERT_EQ(files.size(), 1u) << "saved more than once";
        EXPECT_TRUE(IsCaptureName(files[0], extension)) << NarrowUtf8(files[0]);
        const std::wstring path = WithoutTrailingSeparator(folder) + L"\\" + files[0];
        if (std::wstring(extension) == L".bmp") {
            const testing::BmpFile bmp = testing::ReadBmpFile(path);
            ASSERT_EQ(bmp.image.width, picture.width());
            ASSERT_EQ(bmp.image.height, picture.height());
            EXPECT_EQ(testing::Compare(bmp.image, [&](int x, int y) { return picture.row(y)[x]; }).largest, 0);
        } else {
            const testing::JpegFile jpeg = testing::ReadJpegFile(path);
            EXPECT_EQ(jpeg.image.width, picture.width());
            EXPECT_EQ(jpeg.image.height, picture.height());
        }
        ExpectRunningWithoutABox();
    }

    void ChooseBmp() {
        ::SendMessageW(Control(ids::bmpOption), BM_CLICK, 0, 0);
        ASSERT_EQ(::SendMessageW(Control(ids::bmpOption), BM_GETCHECK, 0, 0), BST_CHECKED);
    }
};

TEST_F(FaultsEndToEnd, ACaptureFolderDeletedWhileRunningIsMadeAgainByTheNextCapture) {
    StartProgram();
    PutPictureOnClipboard(NumberedPicture(1));
    ASSERT_TRUE(WaitUntil([&] { return FilesIn(CaptureFolder()).size() == 1; }, kCaptureWait));
    ASSERT_TRUE(WaitUntil([] { return !ClipboardHoldsPicture(); }, std::chrono::seconds(5)));
    // As the user deletes it; see RemoveTreeFromTheDesktop for a Windows program's delete under Wine.
    RemoveTreeFromTheDesktop(CaptureFolder());
    ASSERT_FALSE(PathExists(CaptureFolder()));

    const Picture second = NumberedPicture(2);
    PutPictureOnClipboard(second);
    ExpectSavedOnce(CaptureFolder(), second, L".jpg");
}

TEST_F(FaultsEndToEnd, AFolderThatCannotBeMadeKeepsTheImageUntilTheWayIsClear) {
    // The folder's parent is a file, so the folder cannot be made.
    TempFolder base(L"vpg-blocked");
    const std::wstring blocker = base.path() + L"\\ocupado";
    const std::wstring folder = blocker + L"\\capturas";
    WriteFileBytes(blocker, "a file where a folder should be");
    StartProgram({}, folder);

    const Picture picture = NumberedPicture(3);
    PutPictureOnClipboard(picture);
    ExpectKeptOnTheClipboard(folder);
    EXPECT_EQ(ReadFileBytes(blocker), "a file where a folder should be");

    ASSERT_TRUE(::DeleteFileW(blocker.c_str()));
    ExpectSavedOnce(folder, picture, L".jpg", kCheckTheNextTick);
}

// The program folder's encoder library: none, or one that writes garbage and says it succeeded.
// Planted: none there, but a library under the encoder's name in the folder the program is started
// in, which writes garbage too and leaves a mark if it is ever loaded.
struct BrokenEncoder {
    const char* name;
    bool garbage;
    bool plantedInWorkingFolder = false;
};

std::wstring PlantedLibrary() { return BinFolder() + L"\\fakes\\planted\\planted.dll"; }

class EncoderFaultEndToEnd : public FaultsEndToEnd, public ::testing::WithParamInterface<BrokenEncoder> {};

TEST_P(EncoderFaultEndToEnd, KeepsTheJpegCaptureAndBmpSavesIt) {
    ProgramCopy::Options options;
    options.withEncoder = false;
    setting_.Clear();
    EmptyClipboardForTest();
    copy_ = std::make_unique<ProgramCopy>(options);
    if (GetParam().garbage) {
        ASSERT_TRUE(::CopyFileW((BinFolder() + L"\\fakes\\garbage\\DIjpg.dll").c_str(),
                                (copy_->folder() + L"\\DIjpg.dll").c_str(), FALSE));
    }
    TempFolder working(L"vpg-working");
    const std::wstring planted = working / L"DIjpg.dll";
    if (GetParam().plantedInWorkingFolder) {
        ASSERT_TRUE(::CopyFileW(PlantedLibrary().c_str(), planted.c_str(), FALSE));
    }
    program_ = std::make_unique<RunningProgram>(copy_->exe(), working.path());
    main_ = program_->WaitForWindow(MainWindow::kClassName);
    ASSERT_NE(main_, nullptr);

    const Picture picture = NumberedPicture(4);
    PutPictureOnClipboard(picture);
    ExpectKeptOnTheClipboard(CaptureFolder());

    ChooseBmp();
    ExpectSavedOnce(CaptureFolder(), picture, L".bmp");
    EXPECT_FALSE(PathExists(planted + L".loaded")) << "the library in the working folder was loaded";
}

INSTANTIATE_TEST_SUITE_P(Encoders, EncoderFaultEndToEnd,
                         ::testing::Values(BrokenEncoder{"Missing", false}, BrokenEncoder{"WritesGarbage", true},
                                           BrokenEncoder{"OnlyInTheWorkingFolder", false, true}),
                         [](const ::testing::TestParamInfo<BrokenEncoder>& info) { return std::string(info.param.name); });

// Libraries left beside the program under the names of system libraries that its process asks for
// (uxtheme.dll, msimg32.dll and version.dll, by Wine's own components) or that a system component
// may ask for later (dwmapi.dll, which Wine would take from the program folder if asked:
// tests/unit/library_loading_test.cpp): none is loaded while the program starts, captures a JPEG
// (its encoder library and what that needs are loaded then) and shows its About box.
TEST_F(FaultsEndToEnd, LibrariesPlantedBesideTheProgramAreNeverLoaded) {
    setting_.Clear();
    EmptyClipboardForTest();
    copy_ = std::make_unique<ProgramCopy>();
    const wchar_t* const names[] = {L"dwmapi.dll", L"uxtheme.dll", L"msimg32.dll", L"version.dll"};
    for (const wchar_t* name : names)
        ASSERT_TRUE(::CopyFileW(PlantedLibrary().c_str(), (copy_->folder() + L"\\" + name).c_str(), FALSE));
    program_ = std::make_unique<RunningProgram>(copy_->exe());
    main_ = program_->WaitForWindow(MainWindow::kClassName);
    ASSERT_NE(main_, nullptr);

    const Picture picture = NumberedPicture(6);
    PutPictureOnClipboard(picture);
    ExpectSavedOnce(CaptureFolder(), picture, L".jpg");
    ::PostMessageW(main_, WM_COMMAND, MAKEWPARAM(ids::showAbout, 0), 0);
    const std::optional<MessageBoxSeen> about = WaitForMessageBox(*program_);
    ASSERT_TRUE(about.has_value()) << "no About box";
    PressMessageBoxButton(about->window, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !FindMessageBox(*program_).has_value(); }, std::chrono::seconds(10)));

    for (const wchar_t* name : names) {
        EXPECT_FALSE(PathExists(copy_->folder() + L"\\" + name + L".loaded")) << NarrowUtf8(name) << " was loaded";
    }
}

// Puts the picture on the clipboard as a bottom-up 32-bit CF_DIB and keeps the clipboard open,
// as a slow program would, until the scope ends; no tick can come in between.
class HeldClipboard {
public:
    explicit HeldClipboard(const Picture& picture) {
        WaitUntil([&] { return (open_ = ::OpenClipboard(nullptr) != FALSE); }, std::chrono::seconds(5));
        if (!open_) return;
        UniqueGlobal memory = DibOf(picture);
        ::EmptyClipboard();
        if (::SetClipboardData(CF_DIB, memory.get())) {
            memory.release();
            holding_ = true;
        }
    }
    ~HeldClipboard() { Release(); }
    HeldClipboard(const HeldClipboard&) = delete;
    HeldClipboard& operator=(const HeldClipboard&) = delete;

    bool holding() const { return holding_; }
    void Release() {
        if (open_) ::CloseClipboard();
        open_ = false;
    }

private:
    bool open_ = false;
    bool holding_ = false;
};

TEST_F(FaultsEndToEnd, AClipboardHeldOpenByAnotherProgramIsTakenOnceReleased) {
    StartProgram();
    const Picture picture = NumberedPicture(5);
    HeldClipboard held(picture);
    ASSERT_TRUE(held.holding()) << "the test could not hold the clipboard";
    ::Sleep(static_cast<DWORD>(kTwoTicks.count()));
    const std::vector<std::wstring> whileHeld = FilesIn(CaptureFolder());
    const bool answered = IsResponsive(main_);
    held.Release();

    EXPECT_TRUE(whileHeld.empty()) << "saved while another program held the clipboard";
    EXPECT_TRUE(answered) << "the program waited for the clipboard instead of skipping the tick";
    ExpectSavedOnce(CaptureFolder(), picture, L".jpg", kCheckTheNextTick);
}

TEST_F(FaultsEndToEnd, TwoCopiesAtOnceSaveEveryImageWithoutClashing) {
    StartProgram();
    ProgramCopy otherCopy;
    RunningProgram other(otherCopy.exe());
    HWND otherMain = other.WaitForWindow(MainWindow::kClassName);
    ASSERT_NE(otherMain, nullptr);

    const auto command = [](HWND window, UINT id) {
        DWORD_PTR result = 0;
        ::SendMessageTimeoutW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0, SMTO_ABORTIFHUNG, 5000, &result);
    };
    const std::wstring folders[] = {CaptureFolder(), otherCopy.defaultCaptureFolder()};
    const auto allFiles = [&] {
        std::vector<std::wstring> paths;
        for (const std::wstring& folder : folders)
            for (const std::wstring& name : FilesIn(folder, L"*.jpg")) paths.push_back(folder + name);
        return paths;
    };
    const auto copyAndWait = [&](int number) {
        PutPictureOnClipboard(NumberedPicture(number));
        ASSERT_TRUE(WaitUntil([&] { return allFiles().size() >= static_cast<size_t>(number); }, kCaptureWait))
            << "image " << number << " was not saved";
        ASSERT_TRUE(WaitUntil([] { return !ClipboardHoldsPicture(); }, std::chrono::seconds(5)));
    };
    // Both hear of every copy at once; one of them takes it.
    const int kImages = 6;
    for (int number = 1; number <= kImages - 2; ++number) copyAndWait(number);
    // Each one also captures while the other is stopped.
    command(otherMain, ids::stopCapture);
    copyAndWait(kImages - 1);
    command(otherMain, ids::startCapture);
    command(main_, ids::stopCapture);
    copyAndWait(kImages);
    command(main_, ids::startCapture);
    ::Sleep(4000);  // one more tick of each saves nothing

    std::vector<int> widths;
    for (const std::wstring& path : allFiles()) {
        EXPECT_TRUE(IsCaptureName(path.substr(path.find_last_of(L'\\') + 1), L".jpg")) << NarrowUtf8(path);
        widths.push_back(testing::ReadJpegFile(path).image.width);
    }
    std::sort(widths.begin(), widths.end());
    std::vector<int> expected;
    for (int number = 1; number <= kImages; ++number) expected.push_back(NumberedPicture(number).width());
    EXPECT_EQ(widths, expected) << "every image once, none twice";
    EXPECT_FALSE(FilesIn(folders[0]).empty()) << "the first copy saved nothing";
    EXPECT_FALSE(FilesIn(folders[1]).empty()) << "the second copy saved nothing";
    EXPECT_TRUE(ScratchFilesInTemp().empty()) << NarrowUtf8(ScratchFilesInTemp().front());
    ExpectRunningWithoutABox();
    EXPECT_TRUE(IsResponsive(otherMain));
}

// A capture folder whose captures' full paths come to `pathLength` characters, give or take the
// name's length, which depends on the date.
class LongPathEndToEnd : public FaultsEndToEnd, public ::testing::WithParamInterface<int> {};

TEST_P(LongPathEndToEnd, SavesUnderTheFullNameOrKeepsTheImage) {
    TempFolder base(L"vpg-long");
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    const size_t nameLength = CaptureFileName(now).size() + 4;
    const size_t folderLength = static_cast<size_t>(GetParam()) - nameLength - 1;
    ASSERT_GT(folderLength, base.path().size() + 20);
    // Two long components: a single one may hold at most 255 characters.
    std::wstring folder = base.path() + L"\\";
    const size_t remaining = folderLength - folder.size();
    folder += std::wstring(remaining / 2, L'a') + L"\\" + std::wstring(remaining - remaining / 2 - 1, L'b');
    ASSERT_EQ(folder.size(), folderLength);
    StartProgram({}, folder);

    const Picture picture = NumberedPicture(6);
    PutPictureOnClipboard(picture);
    const bool saved = WaitUntil([&] { return !FilesIn(folder).empty(); }, std::chrono::milliseconds(kTwoTicks));
    std::printf("[ outcome  ] capture path of about %d characters: %s\n", GetParam(),
                saved ? "saved" : "kept on the clipboard");
    if (saved) {
        ExpectSavedOnce(folder, picture, L".jpg");
    } else {
        ExpectKeptOnTheClipboard(folder);
    }
    // Nowhere a cut-off name: the only file under the base folder is a full capture name.
    std::vector<std::wstring> everything;
    std::function<void(const std::wstring&)> walk = [&](const std::wstring& at) {
        for (const std::wstring& name : FilesIn(at)) everything.push_back(name);
        WIN32_FIND_DATAW entry;
        UniqueFind find(::FindFirstFileW((at + L"\\*").c_str(), &entry));
        if (!find) return;
        do {
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && entry.cFileName[0] != L'.')
                walk(at + L"\\" + entry.cFileName);
        } while (::FindNextFileW(find.get(), &entry));
    };
    walk(base.path());
    EXPECT_EQ(everything.size(), saved ? 1u : 0u);
    for (const std::wstring& name : everything) EXPECT_TRUE(IsCaptureName(name, L".jpg")) << NarrowUtf8(name);
}

// A stored setting that cannot be a capture folder: start-up works all the same, and the first
// capture stays on the clipboard, nothing written anywhere.
struct OddSetting {
    const char* name;
    std::wstring (*folder)(const std::wstring& base);
    bool missingDrive = false;
};

class OddSettingEndToEnd : public FaultsEndToEnd, public ::testing::WithParamInterface<OddSetting> {};

// The top level of a folder: names only.
std::vector<std::wstring> NamesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    UniqueFind find(::FindFirstFileW((WithoutTrailingSeparator(folder) + L"\\*").c_str(), &entry));
    if (!find) return names;
    do {
        names.push_back(entry.cFileName);
    } while (::FindNextFileW(find.get(), &entry));
    std::sort(names.begin(), names.end());
    return names;
}

TEST_P(OddSettingEndToEnd, StartsAndKeepsTheCapture) {
    TempFolder base(L"vpg-odd");
    const std::wstring folder = GetParam().folder(base.path());
    if (GetParam().missingDrive && ::GetDriveTypeW(folder.substr(0, 3).c_str()) != DRIVE_NO_ROOT_DIR) {
        GTEST_SKIP() << "drive " << NarrowUtf8(folder.substr(0, 2)) << " exists here";
    }
    // Where a folder that is not a full path would lead: the roots of the drive the program starts
    // on (it inherits this test's working folder) and of C:, and the working folder itself.
    wchar_t current[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, current);
    const std::wstring places[] = {std::wstring(current, 3), L"C:\\", current, base.path()};
    std::vector<std::vector<std::wstring>> before;
    for (const std::wstring& place : places) before.push_back(NamesIn(place));

    StartProgram({}, folder);
    EXPECT_EQ(WindowText(Control(ids::folderBox)), folder);
    const Picture picture = NumberedPicture(7);
    PutPictureOnClipboard(picture);
    ExpectKeptOnTheClipboard(folder.empty() ? base.path() : folder);
    for (size_t i = 0; i < std::size(places); ++i)
        EXPECT_EQ(NamesIn(places[i]), before[i]) << "something was written in " << NarrowUtf8(places[i]);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, OddSettingEndToEnd,
    ::testing::Values(OddSetting{"AFile",
                                 [](const std::wstring& base) {
                                     WriteFileBytes(base + L"\\notas.txt", "not a folder");
                                     return base + L"\\notas.txt";
                                 }},
                      OddSetting{"AMissingDrive", [](const std::wstring&) { return std::wstring(L"Q:\\capturas"); }, true},
                      OddSetting{"Empty", [](const std::wstring&) { return std::wstring(); }}),
    [](const ::testing::TestParamInfo<OddSetting>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Lengths, LongPathEndToEnd, ::testing::Values(255, 275),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace pixgrab::e2e
