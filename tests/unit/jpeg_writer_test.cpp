/*
 * Drives JpegWriter, which turns a Picture into a JPEG at a destination path, with a quality and a
 * progressive setting, through the DIjpg.dll named when it is built. The fixture gives each test
 * its own folder and a private temporary folder, so the writer's scratch files can be counted, and
 * the successful writes are read back to check size, pixels or frame markers. Failures must throw
 * Error and leave no destination file, most of them also an empty temporary folder, and after an
 * unreachable destination the same writer must still write.
 */
#include "capture/jpeg_writer.h"

#include <windows.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "imaging/bmp_writer.h"
#include "support/files.h"
#include "support/image_files.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "unit/private_temporary_folder.h"
#include "win32/errors.h"
#include "win32/text.h"

namespace pixgrab {
namespace {

using testing::FilesIn;
using testing::PathExists;
using testing::ReadFileBytes;
using testing::ReadJpegFile;
using testing::TempFolder;

std::wstring LibraryPath() { return testing::BinFolder() + L"\\DIjpg.dll"; }

// Each test gets its own temporary folder (GetTempPathW reads TMP), so the writer's scratch
// files can be counted exactly. MissingTemporaryFolderThrowsBeforeEncoding shows the writer
// really uses that folder, so an empty folder afterwards means the scratch file was removed.
class JpegWriterTest : public ::testing::Test {
protected:
    // Every file left in the private temporary folder; an empty list after a write means no
    // scratch file stayed.
    std::vector<std::wstring> ScratchFiles() const { return FilesIn(temp.path(), L"*"); }

    TempFolder folder;
    // Declared after folder, whose path it needs; it makes folder\temp the temporary folder the
    // writer sees.
    testing::PrivateTemporaryFolder temp{folder / L"temp"};
    std::wstring destination = folder / L"capture.jpg";
    JpegWriter writer{LibraryPath()};
};

TEST_F(JpegWriterTest, WritesAJpegOfThePictureAndRemovesItsScratchFile) {
    // 1366 is not a multiple of 8, so the right edge ends in partial blocks.
    const int width = 1366, height = 768;
    writer.Write(testing::ScreenPicture(width, height), destination, 90, 0);

    const testing::JpegFile jpeg = ReadJpegFile(destination);
    ASSERT_EQ(jpeg.image.width, width);
    ASSERT_EQ(jpeg.image.height, height);
    const testing::Difference difference =
        testing::Compare(jpeg.image, [&](int x, int y) { return testing::ScreenPixel(x, y, width, height); });
    EXPECT_LT(difference.mean, 3.0);
    EXPECT_TRUE(ScratchFiles().empty());
}

TEST_F(JpegWriterTest, LowerQualityGivesSmallerFiles) {
    const Picture picture = testing::ScreenPicture(640, 480);
    const auto sizeAt = [&](int quality) {
        writer.Write(picture, destination, quality, 0);
        return ReadFileBytes(destination).size();
    };
    // Each write replaces the same destination, so the sizes are read one after another.
    const size_t q95 = sizeAt(95), q75 = sizeAt(75), q20 = sizeAt(20);
    EXPECT_GT(q95, q75);
    EXPECT_GT(q75, q20);
}

TEST_F(JpegWriterTest, QualityZeroStillWritesAnImage) {
    // Quality 0 lies outside 1 to 100 but must still give a readable picture of the right size.
    writer.Write(testing::ScreenPicture(200, 120), destination, 0, 0);
    const testing::JpegFile jpeg = ReadJpegFile(destination);
    EXPECT_EQ(jpeg.image.width, 200);
    EXPECT_EQ(jpeg.image.height, 120);
}

TEST_F(JpegWriterTest, ProgressiveCheckBoxChoosesTheFrameType) {
    const Picture picture = testing::ScreenPicture(160, 90);
    struct Case {
        int progressive;
        uint8_t frame;
        uint8_t absent;
    };
    // 2 is the check box's grayed state: the encoder treats it as checked.
    for (const Case c : {Case{0, 0xC0, 0xC2}, Case{1, 0xC2, 0xC0}, Case{2, 0xC2, 0xC0}}) {
        writer.Write(picture, destination, 75, c.progressive);
        const std::vector<uint8_t> markers = testing::JpegHeaderMarkers(ReadFileBytes(destination));
        EXPECT_NE(std::find(markers.begin(), markers.end(), c.frame), markers.end()) << c.progressive;
        EXPECT_EQ(std::find(markers.begin(), markers.end(), c.absent), markers.end()) << c.progressive;
        // The reader's own progressive flag must agree with the markers.
        EXPECT_EQ(ReadJpegFile(destination).progressive, c.progressive != 0);
    }
}

TEST_F(JpegWriterTest, ReplacesAnExistingFile) {
    testing::WriteFileBytes(destination, std::string(2'000'000, '\xAA'));
    writer.Write(testing::ScreenPicture(64, 64), destination, 75, 0);
    // A result far below the earlier 2,000,000 bytes shows the old file was replaced, not kept or
    // appended to.
    EXPECT_LT(ReadFileBytes(destination).size(), 100'000u);
    EXPECT_EQ(ReadJpegFile(destination).image.width, 64);
}

TEST_F(JpegWriterTest, EncoderFailureThrowsAndRemovesTheScratchFile) {
    const std::wstring unreachable = folder / L"missing\\capture.jpg";
    try {
        writer.Write(testing::ScreenPicture(64, 64), unreachable, 75, 0);
        FAIL() << "no error for a destination in a missing folder";
    } catch (const Error& error) {
        // The message must name the unreachable path.
        EXPECT_NE(error.message().find(unreachable), std::wstring::npos) << NarrowUtf8(error.message());
    }
    EXPECT_FALSE(PathExists(unreachable));
    EXPECT_TRUE(ScratchFiles().empty());
    // The writer stays usable.
    writer.Write(testing::ScreenPicture(64, 64), destination, 75, 0);
    EXPECT_TRUE(PathExists(destination));
}

TEST_F(JpegWriterTest, MissingTemporaryFolderThrowsBeforeEncoding) {
    // With TMP on a missing folder, the scratch file has nowhere to go, so Write must throw and
    // leave no destination.
    ASSERT_TRUE(::SetEnvironmentVariableW(L"TMP", (folder / L"no-such-folder").c_str()));
    EXPECT_THROW(writer.Write(testing::ScreenPicture(32, 32), destination, 75, 0), Error);
    EXPECT_FALSE(PathExists(destination));
}

TEST_F(JpegWriterTest, MissingLibraryThrowsNamingItAndLeavesNothing) {
    // A library path in a missing folder; the error must name DIjpg.dll.
    JpegWriter missing(folder / L"nowhere\\DIjpg.dll");
    try {
        missing.Write(testing::ScreenPicture(32, 32), destination, 75, 0);
        FAIL() << "no error for a missing encoder library";
    } catch (const Error& error) {
        EXPECT_NE(error.message().find(L"DIjpg.dll"), std::wstring::npos) << NarrowUtf8(error.message());
    }
    EXPECT_FALSE(PathExists(destination));
    EXPECT_TRUE(ScratchFiles().empty());
}

TEST_F(JpegWriterTest, LibraryWithoutTheEntryPointThrows) {
    wchar_t system[MAX_PATH];
    // GetSystemDirectoryW returns the length without the terminator, which is the length the
    // string needs.
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    // kernel32.dll loads but has no DIWriteJpg export, so the failure comes from the lookup, not
    // the load.
    JpegWriter wrong(std::wstring(system, length) + L"\\kernel32.dll");
    try {
        wrong.Write(testing::ScreenPicture(32, 32), destination, 75, 0);
        FAIL() << "no error for a library without DIWriteJpg";
    } catch (const Error& error) {
        EXPECT_NE(error.message().find(L"DIWriteJpg"), std::wstring::npos) << NarrowUtf8(error.message());
    }
    EXPECT_FALSE(PathExists(destination));
    EXPECT_TRUE(ScratchFiles().empty());
}

// Folder names in any script reach the file system intact, through both writers.
TEST_F(JpegWriterTest, BothWritersTakeFoldersNamedInAnyScript) {
    const std::wstring captures = folder / L"капчи_画像";
    ASSERT_TRUE(::CreateDirectoryW(captures.c_str(), nullptr));
    // 31 x 9 noise gives BMP rows of 93 bytes padded to 96, and the last pixel, (30, 8), is the
    // one checked.
    const Picture picture = testing::NoisePicture(31, 9);

    WriteBmp(picture, captures + L"\\снимок.bmp");
    writer.Write(picture, captures + L"\\снимок.jpg", 75, 1);

    // The BMP keeps no fourth byte, so only the low 24 bits of the noise pixel are compared.
    EXPECT_EQ(testing::ReadBmpFile(captures + L"\\снимок.bmp").image.at(30, 8), testing::NoisePixel(30, 8) & 0xFFFFFF);
    EXPECT_EQ(ReadJpegFile(captures + L"\\снимок.jpg").image.width, 31);
    // Exactly two files: nothing else was left beside them.
    EXPECT_EQ(FilesIn(captures).size(), 2u);
}

}  // namespace
}  // namespace pixgrab
