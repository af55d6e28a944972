/*
 * Tests WriteBmp and WriteScratchBmp by writing noise pictures into a temporary folder and reading
 * the files back, both with the test support's BMP reader and as raw bytes. A parameterized suite
 * checks the header fields, every pixel and the zero row padding over sizes chosen for their
 * padding. Single tests cover replacing a larger file, a missing folder, a file held open
 * elsewhere and an empty picture. The last test damages a good file in several header fields to
 * confirm the reader rejects it, since every other check relies on that reader.
 */
#include "imaging/bmp_writer.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/image_files.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "win32/errors.h"
#include "win32/text.h"

namespace pixgrab {
namespace {

using testing::PathExists;
using testing::ReadBmpFile;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

struct Size {
    int width;
    int height;
};

// Parameterized over the sizes listed in the instantiation below, so the round-trip test runs once
// per size.
class BmpRoundTrip : public ::testing::TestWithParam<Size> {};

// Widths 1 and 3 and 1366 need 1, 3 and 2 bytes of padding per row; odd heights catch an
// off-by-one in the bottom-up order.
TEST_P(BmpRoundTrip, FileHoldsEveryPixelIn24BitBottomUpRows) {
    const Size size = GetParam();
    TempFolder folder;
    const std::wstring path = folder / L"capture.bmp";
    const Picture picture = testing::NoisePicture(size.width, size.height);

    WriteBmp(picture, path);

    const testing::BmpFile bmp = ReadBmpFile(path);
    // Each row holds 3 bytes per pixel rounded up to a multiple of 4: width 1 gives (3+3)&~3 = 4,
    // width 3 gives 12, and width 1366 gives 4098 rounded up to 4100.
    const size_t stride = (size.width * 3 + 3) & ~3;
    EXPECT_EQ(bmp.bitCount, 24);
    EXPECT_FALSE(bmp.topDown);
    EXPECT_EQ(bmp.imageSize, stride * size.height);
    EXPECT_EQ(bmp.xPixelsPerMeter, 2835);
    EXPECT_EQ(bmp.yPixelsPerMeter, 2835);
    ASSERT_EQ(bmp.image.width, size.width);
    ASSERT_EQ(bmp.image.height, size.height);
    // The top byte of each noise pixel is masked off below because a 24-bit file stores only three
    // bytes per pixel.
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            ASSERT_EQ(bmp.image.at(x, y), testing::NoisePixel(x, y) & 0xFFFFFF) << "at " << x << "," << y;

    // Headers end where the rows start, and the padding is zeros, so equal pictures give equal files.
    const std::string bytes = ReadFileBytes(path);
    // The file is the 54 header bytes followed directly by the rows, with nothing after the last
    // row.
    ASSERT_EQ(bytes.size(), 54 + stride * size.height);
    // Byte 10 holds the pixel-data offset, which must point just past the headers.
    EXPECT_EQ(bytes[10], 54);
    // Only the bytes past width*3 in each row are padding; for width 4 the inner loop never runs.
    for (int row = 0; row < size.height; ++row)
        for (size_t at = size.width * 3; at < stride; ++at) ASSERT_EQ(bytes[54 + row * stride + at], 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BmpRoundTrip,
                         ::testing::Values(Size{1, 1}, Size{1, 6}, Size{3, 5}, Size{4, 3}, Size{5, 1},
                                           Size{1366, 7}, Size{1366, 768}, Size{2000, 600}),
                         [](const auto& info) {
                             // Names each instance "WxH", such as "1366x768", so a failure shows
                             // the size.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(BmpWriter, ReplacesALargerExistingFile) {
    TempFolder folder;
    const std::wstring path = folder / L"capture.bmp";
    // The old file is far longer than the new one, so any leftover bytes would show up as extra
    // length.
    WriteFileBytes(path, std::string(100000, '\xEE'));

    WriteBmp(testing::NoisePicture(7, 3), path);

    // Width 7 gives 21 bytes rounded up to a 24-byte stride, so three rows make 54 + 72 = 126
    // bytes.
    EXPECT_EQ(ReadFileBytes(path).size(), 54u + 24 * 3);
    EXPECT_EQ(ReadBmpFile(path).image.at(6, 2), testing::NoisePixel(6, 2) & 0xFFFFFF);
}

TEST(BmpWriter, MissingFolderThrowsWithThePathAndCreatesNothing) {
    TempFolder folder;
    const std::wstring missing = folder / L"missing";
    // The file sits in a folder that is never created.
    const std::wstring path = missing + L"\\capture.bmp";
    try {
        WriteBmp(testing::NoisePicture(4, 4), path);
        FAIL() << "no error for a missing folder";
    } catch (const Error& error) {
        EXPECT_NE(error.message().find(path), std::wstring::npos) << NarrowUtf8(error.message());
        // The error keeps the Windows error code, here the one for a missing path.
        EXPECT_EQ(error.code(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    }
    // Checks that writing did not create the missing folder on its way.
    EXPECT_EQ(::GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES);
}

// A file another program holds open cannot be replaced; it must not be deleted either.
TEST(BmpWriter, FileInUseElsewhereIsLeftAsItWas) {
    TempFolder folder;
    const std::wstring path = folder / L"capture.bmp";
    const std::string original(300, '\x5A');
    WriteFileBytes(path, original);
    // Share mode 0 opens the file exclusively, so the writer's own open fails while this handle
    // lives.
    HANDLE holder = ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    EXPECT_THROW(WriteBmp(testing::NoisePicture(4, 4), path), Error);

    ::CloseHandle(holder);
    // Compared only after the handle is closed, so the reader can open the file.
    EXPECT_EQ(ReadFileBytes(path), original);
}

TEST(BmpWriter, EmptyPictureThrows) {
    TempFolder folder;
    const std::wstring path = folder / L"capture.bmp";
    EXPECT_THROW(WriteBmp(Picture{}, path), Error);
    // No file may be left behind, not even an empty one.
    EXPECT_FALSE(PathExists(path));
}

// The scratch writer writes into the file it finds: new, empty or longer, the result is the same.
TEST(BmpWriter, ScratchCopyHasTheSameBytes) {
    TempFolder folder;
    const Picture picture = testing::NoisePicture(33, 17);
    WriteBmp(picture, folder / L"kept.bmp");
    const std::string kept = ReadFileBytes(folder / L"kept.bmp");
    // Zero means no earlier file; half and three times the expected size give a shorter and a
    // longer file to write over.
    for (size_t earlier : {size_t{0}, kept.size() / 2, kept.size() * 3}) {
        const std::wstring scratch = folder / L"scratch.bmp";
        if (earlier > 0) WriteFileBytes(scratch, std::string(earlier, '\xC3'));
        WriteScratchBmp(picture, scratch);
        // All three runs must match the file WriteBmp produced, byte for byte.
        EXPECT_EQ(ReadFileBytes(scratch), kept) << "over " << earlier << " bytes";
        ::DeleteFileW(scratch.c_str());
    }
}

// The reader the tests rely on must itself notice a damaged file.
TEST(BmpTestReader, RefusesDamagedFiles) {
    TempFolder folder;
    const std::wstring good = folder / L"good.bmp";
    WriteBmp(testing::NoisePicture(5, 4), good);
    const std::string bytes = ReadFileBytes(good);
    // The undamaged file must pass, or every refusal below would prove nothing.
    ASSERT_NO_THROW(ReadBmpFile(good));

    struct Damage {
        const char* name;
        size_t offset;  // byte to change, or the new length when `truncate`
        uint8_t value;
        bool truncate;
    };
    // Each entry changes one header byte at the field it names, or cuts the file 50 bytes into the
    // pixel rows.
    const Damage damages[] = {
        {"signature", 0, 'X', false},  {"declared size", 2, 0x10, false}, {"pixel offset", 10, 0x90, false},
        {"depth", 28, 8, false},       {"compression", 30, 1, false},     {"image size", 34, 0x01, false},
        {"cut short", 54 + 50, 0, true},
    };
    for (const Damage& damage : damages) {
        std::string damaged = bytes;
        if (damage.truncate)
            damaged.resize(damage.offset);
        else
            damaged[damage.offset] = damage.value;
        const std::wstring path = folder / L"damaged.bmp";
        WriteFileBytes(path, damaged);
        // Only std::runtime_error counts, so a crash or another exception type fails the check.
        EXPECT_THROW(ReadBmpFile(path), std::runtime_error) << damage.name;
    }
}

}  // namespace
}  // namespace pixgrab
