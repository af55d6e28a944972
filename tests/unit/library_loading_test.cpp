// Where libraries come from (win32/library_loading.h). A library planted beside a program under a
// system library's name, asked for by bare name, is taken from there unless the search is narrowed
// as the program narrows it at its start; a relative name for one of the program's own libraries
// is refused rather than searched for, whatever the working folder holds.
//
// Wine prefers its own built-in copy of most system libraries to any file of that name; Windows
// does not for the many system libraries outside its KnownDLLs list, where the search order alone
// decides. dwmapi.dll is one that Wine too takes from the first folder the search reaches, so a
// copy planted under that name shows both sides under Wine.

#include "win32/library_loading.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/files.h"
#include "support/temp_folder.h"
#include "win32/errors.h"
#include "win32/handles.h"
#include "win32/text.h"

namespace pixgrab {
namespace {

using testing::BinFolder;
using testing::PathExists;
using testing::TempFolder;

std::wstring PlantedFolder() { return BinFolder() + L"\\fakes\\planted"; }

// Runs the probe in `folder` and returns its exit code (dll_search_probe.cpp says what each means).
DWORD RunProbe(const std::wstring& folder, const std::wstring& library, bool restricted) {
    const std::wstring exe = folder + L"\\dll_search_probe.exe";
    std::wstring commandLine = L"\"" + exe + L"\"" + (restricted ? L" --restricted " : L" ") + library;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                          &startup, &info)) {
        ThrowLastError(L"cannot start " + exe);
    }
    const UniqueKernelHandle process(info.hProcess), thread(info.hThread);
    if (::WaitForSingleObject(process.get(), 60000) != WAIT_OBJECT_0) {
        ::TerminateProcess(process.get(), 99);
        return 99;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(process.get(), &code);
    return code;
}

void CopyOrFail(const std::wstring& from, const std::wstring& to) {
    if (!::CopyFileW(from.c_str(), to.c_str(), FALSE)) ThrowLastError(L"cannot copy " + from + L" to " + to);
}

// Both sides: without the narrowed search the planted copy is loaded (so the test sees a planted
// load when there is one); with it, the system's copy is, and the planted one never runs.
TEST(PlantedSystemLibrary, IsLoadedByABareNameOnlyUntilTheSearchIsNarrowed) {
    const std::wstring library = L"dwmapi.dll";
    TempFolder folder(L"vpg-planted");
    CopyOrFail(PlantedFolder() + L"\\dll_search_probe.exe", folder / L"dll_search_probe.exe");
    CopyOrFail(PlantedFolder() + L"\\planted.dll", folder / library);
    const std::wstring marker = folder / (library + L".loaded");

    EXPECT_EQ(RunProbe(folder.path(), library, false), 1u) << "the planted copy was not taken without the narrowed search";
    EXPECT_TRUE(PathExists(marker));
    ASSERT_TRUE(::DeleteFileW(marker.c_str()) || !PathExists(marker));

    EXPECT_EQ(RunProbe(folder.path(), library, true), 2u) << "the system's copy was not the one loaded";
    EXPECT_FALSE(PathExists(marker)) << "the planted copy ran";
}

// The program's own library asked for by anything but a full path is refused, even with a copy in
// the working folder; by its full path it is loaded from there and nowhere else.
TEST(LoadOwnLibrary, RefusesEveryNameThatIsNoFullPath) {
    TempFolder folder(L"vpg-working");
    const std::wstring planted = folder / L"DIjpg.dll";
    CopyOrFail(PlantedFolder() + L"\\planted.dll", planted);
    wchar_t previous[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(::SetCurrentDirectoryW(folder.path().c_str()));
    for (const wchar_t* name : {L"DIjpg.dll", L".\\DIjpg.dll", L"DIjpg", L"\\DIjpg.dll", L"C:DIjpg.dll", L""}) {
        SCOPED_TRACE(NarrowUtf8(name));
        const UniqueLibrary library = LoadOwnLibrary(name);
        EXPECT_FALSE(library);
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    EXPECT_FALSE(PathExists(planted + L".loaded")) << "a relative name reached the working folder's copy";
    ::SetCurrentDirectoryW(previous);

    const UniqueLibrary byFullPath = LoadOwnLibrary(planted);
    ASSERT_TRUE(byFullPath) << ::GetLastError();
    EXPECT_TRUE(PathExists(planted + L".loaded"));
    EXPECT_NE(::GetProcAddress(byFullPath.get(), "DIWriteJpg"), nullptr);
}

TEST(LoadOwnLibrary, ReportsAMissingLibraryAsNotFound) {
    TempFolder folder(L"vpg-empty");
    const UniqueLibrary library = LoadOwnLibrary(folder / L"DIjpg.dll");
    EXPECT_FALSE(library);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(LoadSystemLibrary, TakesTheSystemsCopy) {
    const UniqueLibrary shell = LoadSystemLibrary(L"shell32.dll");
    ASSERT_TRUE(shell);
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(shell.get(), path, MAX_PATH);
    wchar_t system[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_EQ(_wcsnicmp(path, system, length), 0) << NarrowUtf8(path);
    EXPECT_FALSE(LoadSystemLibrary(L"pixgrab-no-such-library.dll"));
}

}  // namespace
}  // namespace pixgrab
