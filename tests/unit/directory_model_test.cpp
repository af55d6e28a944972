// The folder chooser's directory list as data: the entries shown for a current folder, the folder
// each entry opens, and the text rules for folder paths and drive captions.

#include "dialogs/directory_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/drive_list.h"
#include "win32/text.h"

namespace pixgrab {
namespace {

using enum DirectoryEntryKind;

struct EntriesCase {
    const char* label;
    std::wstring folder;
    std::vector<std::wstring> subfolders;  // as the system lists them
    std::vector<DirectoryEntry> expected;
};

class DirectoryEntriesTest : public ::testing::TestWithParam<EntriesCase> {};

TEST_P(DirectoryEntriesTest, AncestorsFromTheRootThenTheFolderThenItsSortedSubfolders) {
    const EntriesCase& c = GetParam();
    DirectoryModel model(c.folder, c.subfolders);
    EXPECT_EQ(model.entries(), c.expected);
    EXPECT_EQ(model.current(), c.folder);
    ASSERT_GE(model.currentIndex(), 0);
    EXPECT_EQ(model.entries()[static_cast<size_t>(model.currentIndex())].path, c.folder);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, DirectoryEntriesTest,
    ::testing::Values(
        EntriesCase{"drive_root",
                    L"C:\\",
                    {L"windows", L"Program Files", L"users"},
                    {{L"c:\\", L"C:\\", 0, Current},
                     {L"Program Files", L"C:\\Program Files", 1, Subfolder},
                     {L"users", L"C:\\users", 1, Subfolder},
                     {L"windows", L"C:\\windows", 1, Subfolder}}},
        EntriesCase{"empty_root_lower_case_drive",
                    L"z:\\",
                    {},
                    {{L"z:\\", L"z:\\", 0, Current}}},
        EntriesCase{"one_level",
                    L"D:\\Capturas",
                    {L"b", L"A", L"C", L"a"},
                    {{L"d:\\", L"D:\\", 0, Ancestor},
                     {L"Capturas", L"D:\\Capturas", 1, Current},
                     {L"A", L"D:\\Capturas\\A", 2, Subfolder},
                     {L"a", L"D:\\Capturas\\a", 2, Subfolder},
                     {L"b", L"D:\\Capturas\\b", 2, Subfolder},
                     {L"C", L"D:\\Capturas\\C", 2, Subfolder}}},
        EntriesCase{"deep_without_subfolders",
                    L"C:\\users\\ana\\Mis imágenes\\2024",
                    {},
                    {{L"c:\\", L"C:\\", 0, Ancestor},
                     {L"users", L"C:\\users", 1, Ancestor},
                     {L"ana", L"C:\\users\\ana", 2, Ancestor},
                     {L"Mis imágenes", L"C:\\users\\ana\\Mis imágenes", 3, Ancestor},
                     {L"2024", L"C:\\users\\ana\\Mis imágenes\\2024", 4, Current}}},
        EntriesCase{"non_latin_names",
                    L"C:\\Документы\\写真",
                    {L"ярлык", L"Альбом", L"виды", L"Б", L"Ωμέγα"},
                    {{L"c:\\", L"C:\\", 0, Ancestor},
                     {L"Документы", L"C:\\Документы", 1, Ancestor},
                     {L"写真", L"C:\\Документы\\写真", 2, Current},
                     {L"Ωμέγα", L"C:\\Документы\\写真\\Ωμέγα", 3, Subfolder},
                     {L"Альбом", L"C:\\Документы\\写真\\Альбом", 3, Subfolder},
                     {L"Б", L"C:\\Документы\\写真\\Б", 3, Subfolder},
                     {L"виды", L"C:\\Документы\\写真\\виды", 3, Subfolder},
                     {L"ярлык", L"C:\\Документы\\写真\\ярлык", 3, Subfolder}}},
        EntriesCase{"network_share",
                    L"\\\\server\\share\\capturas",
                    {L"x"},
                    {{L"\\\\server\\share\\", L"\\\\server\\share\\", 0, Ancestor},
                     {L"capturas", L"\\\\server\\share\\capturas", 1, Current},
                     {L"x", L"\\\\server\\share\\capturas\\x", 2, Subfolder}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(DirectoryModelTest, OpeningAnEntryGivesItsFolderWithoutATrailingBackslashExceptAtTheRoot) {
    DirectoryModel model(L"C:\\users\\ana\\Temp", {L"sub", L"otra"});
    // c:\, users, ana, Temp, otra, sub
    ASSERT_EQ(model.entries().size(), 6u);
    EXPECT_EQ(model.PathToOpen(0), L"C:\\");
    EXPECT_EQ(model.PathToOpen(1), L"C:\\users");
    EXPECT_EQ(model.PathToOpen(2), L"C:\\users\\ana");
    EXPECT_EQ(model.PathToOpen(3), L"C:\\users\\ana\\Temp");
    EXPECT_EQ(model.PathToOpen(4), L"C:\\users\\ana\\Temp\\otra");
    EXPECT_EQ(model.PathToOpen(5), L"C:\\users\\ana\\Temp\\sub");
    EXPECT_EQ(model.PathToOpen(-1), L"");
    EXPECT_EQ(model.PathToOpen(6), L"");

    // Opening an ancestor shows it as current, its own subfolders below it.
    DirectoryModel up(model.PathToOpen(1), {L"ana", L"Public"});
    EXPECT_EQ(up.current(), L"C:\\users");
    EXPECT_EQ(up.currentIndex(), 1);
    ASSERT_EQ(up.entries().size(), 4u);
    EXPECT_EQ(up.entries()[3], (DirectoryEntry{L"Public", L"C:\\users\\Public", 2, Subfolder}));

    // Opening a subfolder goes one level down.
    DirectoryModel down(model.PathToOpen(5), {});
    EXPECT_EQ(down.current(), L"C:\\users\\ana\\Temp\\sub");
    EXPECT_EQ(down.currentIndex(), 4);
    EXPECT_EQ(down.entries()[3].kind, Ancestor);
    EXPECT_EQ(down.entries()[3].depth, 3);
}

TEST(DirectoryModelTest, AnUnrootedFolderShowsNothing) {
    DirectoryModel model(L"relative\\folder", {L"x"});
    EXPECT_TRUE(model.entries().empty());
    EXPECT_EQ(model.currentIndex(), -1);
    EXPECT_EQ(model.PathToOpen(0), L"");
}

TEST(FolderPathTest, NormalizedFoldersKeepABackslashOnlyAtTheRoot) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"C:\\", L"C:\\"},
        {L"c:\\", L"c:\\"},
        {L"C:\\\\", L"C:\\"},
        {L"C:\\a\\b", L"C:\\a\\b"},
        {L"C:\\a\\b\\", L"C:\\a\\b"},
        {L"C:\\a\\\\b\\\\", L"C:\\a\\b"},
        {L"C:/a/b/", L"C:\\a\\b"},
        {L"C:\\a\\.\\b\\..\\c", L"C:\\a\\c"},
        {L"C:\\..", L"C:\\"},
        {L"\\\\?\\C:\\a\\", L"\\\\?\\C:\\a"},
        {L"\\\\?\\C:\\", L"\\\\?\\C:\\"},
        {L"\\\\server\\share", L"\\\\server\\share\\"},
        {L"\\\\server\\share\\dir\\", L"\\\\server\\share\\dir"},
        {L"\\\\?\\UNC\\server\\share\\dir", L"\\\\?\\UNC\\server\\share\\dir"},
        {L"\\\\server", L""},
        {L"C:", L""},
        {L"C:a", L""},
        {L"a\\b", L""},
        {L"\\a\\b", L""},
        {L"", L""},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(NormalizeFolderPath(path), expected) << NarrowUtf8(path);
    }
}

TEST(FolderPathTest, JoiningAndDriveLetters) {
    EXPECT_EQ(JoinFolder(L"C:\\", L"x"), L"C:\\x");
    EXPECT_EQ(JoinFolder(L"C:\\a", L"x"), L"C:\\a\\x");
    EXPECT_EQ(JoinFolder(L"\\\\server\\share\\", L"x"), L"\\\\server\\share\\x");

    EXPECT_EQ(DriveLetterOf(L"C:\\a"), L'C');
    EXPECT_EQ(DriveLetterOf(L"z:\\"), L'Z');
    EXPECT_EQ(DriveLetterOf(L"\\\\?\\d:\\x"), L'D');
    EXPECT_EQ(DriveLetterOf(L"\\\\server\\share\\"), L'\0');
    EXPECT_EQ(DriveLetterOf(L"1:\\"), L'\0');
    EXPECT_EQ(DriveLetterOf(L""), L'\0');
}

TEST(FolderPathTest, SortingIgnoresCaseAndIsTotal) {
    std::vector<std::wstring> names = {L"beta", L"Alpha", L"BETA", L"alpha", L"Gamma", L"Beta"};
    SortFolderNames(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Alpha", L"alpha", L"BETA", L"Beta", L"beta", L"Gamma"}));
}

TEST(DriveCaptionTest, LowerCaseLetterAndTheLabelInBrackets) {
    EXPECT_EQ(DriveCaption(L'C', L"System"), L"c: [System]");
    EXPECT_EQ(DriveCaption(L'c', L"Disco local"), L"c: [Disco local]");
    EXPECT_EQ(DriveCaption(L'Z', L""), L"z:");
    EXPECT_EQ(DriveCaption(L'D', L"Фото"), L"d: [Фото]");
}

}  // namespace
}  // namespace pixgrab
