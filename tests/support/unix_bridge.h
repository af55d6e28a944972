#pragma once
// Wine's bridge between the Windows side, where the tests run, and the Linux side around it: its
// paths, its files under /proc, and its commands (xclip, xdotool).

#include <chrono>
#include <optional>
#include <string>

namespace pixgrab::testing {

bool UnderWine();

// A Windows path as a Unix path, and back; nullopt outside Wine or for a path it cannot map.
std::optional<std::string> UnixPathOf(const std::wstring& windowsPath);
std::optional<std::wstring> WindowsPathOf(const std::string& unixPath);

// A file of the Linux side seen through Wine's Z: drive (L"Z:\\proc\\stat"), read to its end;
// empty when it cannot be read, as when its process has just ended.
std::string ReadLinuxFile(const std::wstring& path);

// Runs a shell command line on the Unix side; its exit status, -1 when it could not be started
// (not under Wine), -2 when it did not finish in time. The line goes inside double quotes: quote
// within it with single quotes.
int RunUnixCommand(const std::wstring& commandLine, std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Starts a shell command line on the Unix side and returns at once, its end unknown (quoting as for
// RunUnixCommand); false when it could not be started (not under Wine).
bool StartUnixCommand(const std::wstring& commandLine);

// The Unix path of a Windows path, in single quotes for the Unix shell; nullopt outside Wine.
std::optional<std::wstring> QuotedUnixPath(const std::wstring& windowsPath);

// Removes the folder and everything in it the way the desktop does it. Under Wine that is the Linux
// side: a Windows program's delete of a folder that another program holds open (one the program's
// list watches) completes only when that program lets go of it, which Wine never tells it to do.
// Outside Wine, RemoveTree.
void RemoveTreeFromTheDesktop(const std::wstring& folder);

}  // namespace pixgrab::testing
