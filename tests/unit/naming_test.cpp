/*
 * Checks the capture file name built from a folder and a local time. The name is day, month and
 * year run together without padding, an underscore, then hour, minute and second, placed after the
 * folder with one backslash ensured between them.
 */
#include <gtest/gtest.h>

#include "capture/naming.h"

namespace pixgrab {
namespace {

// Fills only the date and time fields the name uses; the weekday and milliseconds stay zero.
SYSTEMTIME At(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    return time;
}

struct NamingCase {
    const wchar_t* folder;
    SYSTEMTIME when;
    const wchar_t* extension;
    const wchar_t* expected;
};

// Worked example: 6 December 2026 at 14:30:05 gives 6, 12 and 2026, then 14, 30 and 5, so
// "6122026_14305". A trailing backslash on the folder is not doubled, and an empty folder still
// gets one.
TEST(CaptureNaming, PathsFromFolderAndTime) {
    const NamingCase cases[] = {
        {L"D:\\capturas", At(2026, 12, 6, 14, 30, 5), L".jpg", L"D:\\capturas\\6122026_14305.jpg"},
        {L"D:\\capturas\\", At(2026, 12, 6, 14, 30, 5), L".jpg", L"D:\\capturas\\6122026_14305.jpg"},
        {L"D:\\capturas", At(2027, 1, 25, 9, 7, 0), L".bmp", L"D:\\capturas\\2512027_970.bmp"},
        {L"C:\\", At(2027, 1, 1, 0, 0, 0), L".bmp", L"C:\\112027_000.bmp"},
        {L"", At(2027, 1, 1, 0, 0, 0), L".jpg", L"\\112027_000.jpg"},
        {L"C:\\Users\\ana\\Imágenes de 画面", At(2026, 11, 1, 12, 34, 5), L".jpg",
         L"C:\\Users\\ana\\Imágenes de 画面\\1112026_12345.jpg"},
        // Unpadded fields repeat: 11 January at 1:23:45 reads like 1 November at 12:34:05.
        {L"C:\\x", At(2026, 1, 11, 1, 23, 45), L".jpg", L"C:\\x\\1112026_12345.jpg"},
        {L"C:\\x", At(2026, 12, 31, 23, 59, 59), L".bmp", L"C:\\x\\31122026_235959.bmp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CapturePath(c.folder, c.when, c.extension), c.expected) << "folder " << testing::PrintToString(c.folder);
    }
}

// The separator test is kept apart from the path cases, so a wrong separator is told apart from a
// wrong date or time.
TEST(CaptureNaming, FolderSeparatorIsAddedOnlyWhenMissing) {
    EXPECT_EQ(FolderWithSeparator(L"C:\\"), L"C:\\");
    EXPECT_EQ(FolderWithSeparator(L""), L"\\");
    EXPECT_EQ(FolderWithSeparator(L"D:\\a b"), L"D:\\a b\\");
    // Only a backslash counts as a separator; the folder text is otherwise taken as it is.
    EXPECT_EQ(FolderWithSeparator(L"D:/a/"), L"D:/a/\\");
}

}  // namespace
}  // namespace pixgrab
