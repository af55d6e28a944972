/*
 * Checks the program-folder helpers. FolderOfFilePath gets module paths of several shapes: a plain
 * folder, a drive root, a long-path prefix, a share and non-Latin names. It must cut off the file
 * name and keep a trailing backslash only where the folder is a root. ProgramFolder is compared
 * with the running test executable's own path, as the standard library splits it.
 */
#include "win32/program_folder.h"
#include "win32/paths.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace pixgrab {
namespace {

struct FolderCase {
    const wchar_t* modulePath;
    const wchar_t* folder;
};

class FolderOfModulePathTest : public testing::TestWithParam<FolderCase> {};

TEST_P(FolderOfModulePathTest, DropsTheFileNameAndKeepsOnlyARootsBackslash) {
    EXPECT_EQ(FolderOfFilePath(GetParam().modulePath), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FolderOfModulePathTest,
    testing::Values(FolderCase{L"C:\\Programas\\Vexa Pixgrab\\VexaPixgrab.exe", L"C:\\Programas\\Vexa Pixgrab"},
                    FolderCase{L"C:\\VexaPixgrab.exe", L"C:\\"},
                    FolderCase{L"\\\\?\\D:\\VexaPixgrab.exe", L"\\\\?\\D:\\"},
                    FolderCase{L"\\\\?\\D:\\x\\VexaPixgrab.exe", L"\\\\?\\D:\\x"},
                    FolderCase{L"\\\\servidor\\compartido\\VexaPixgrab.exe", L"\\\\servidor\\compartido"},
                    FolderCase{L"C:\\\u044F\u0437\u044B\u043A\\\u8A00\u8A9E\\app.exe",
                               L"C:\\\u044F\u0437\u044B\u043A\\\u8A00\u8A9E"}));

TEST(ProgramFolder, HoldsTheRunningExecutable) {
    const std::wstring folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), L'\\');  // the tests never run from a drive root

    // The buffer is four times MAX_PATH, so a test binary in a deep folder still fits; a return of
    // 0 means the call failed.
    wchar_t module[MAX_PATH * 4] = {};
    ASSERT_NE(::GetModuleFileNameW(nullptr, module, MAX_PATH * 4), 0u);
    const std::filesystem::path expected = std::filesystem::path(module).parent_path();
    EXPECT_EQ(folder, expected.wstring());
    EXPECT_TRUE(std::filesystem::exists(folder + L"\\" + std::filesystem::path(module).filename().wstring()));
}

}  // namespace
}  // namespace pixgrab
