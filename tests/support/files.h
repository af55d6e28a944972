#pragma once
// Files and folders as the tests see them: whole files read and written, what a folder holds, a
// tree removed. A file's contents are its bytes in a std::string, whether text or not.

#include <optional>
#include <string>
#include <vector>

namespace pixgrab::testing {

// The folder of the running test or bench program: the build's bin folder, where VexaPixgrab.exe,
// DIjpg.dll and the shipped language files are.
std::wstring BinFolder();

// The whole file, empty when there is no such file: tests wait for files that do not exist yet.
// Throws pixgrab::Error when the file is there but cannot be read.
std::string ReadFileBytes(const std::wstring& path);
// The file read to its end, whatever size it reports (Linux's /proc files report 0); nullopt when it
// cannot be opened or read.
std::optional<std::string> TryReadFile(const std::wstring& path);
// Creates or replaces the file with exactly these bytes. Throws pixgrab::Error on failure.
void WriteFileBytes(const std::wstring& path, const std::string& bytes);

// A file or a folder is there.
bool PathExists(const std::wstring& path);
// Names (not paths) of the files in `folder` that match `pattern`, e.g. L"*.jpg"; folders are left
// out and subfolders not searched. Sorted, so a listing compares as a whole.
std::vector<std::wstring> FilesIn(const std::wstring& folder, const std::wstring& pattern = L"*");
// Removes the folder and everything in it, read-only and hidden entries too; whatever cannot be
// removed stays.
void RemoveTree(const std::wstring& folder);

}  // namespace pixgrab::testing
