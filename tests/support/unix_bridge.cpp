#include "support/unix_bridge.h"

#include <windows.h>

#include <cstdlib>

#include "support/files.h"
#include "support/temp_folder.h"
#include "support/wait.h"
#include "win32/handles.h"
#include "win32/text.h"

namespace pixgrab::testing {
namespace {

// Converts a path with one of Wine's own kernel32 exports, found at run time so the tests still
// load elsewhere, and frees the converted path, which Wine allocates on the process heap.
template <typename To, typename From>
std::optional<std::basic_string<To>> WinePath(const char* function, const From* path) {
    const auto convert = reinterpret_cast<To*(CDECL*)(const From*)>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), function)));
    To* converted = convert ? convert(path) : nullptr;
    if (!converted) return std::nullopt;
    std::basic_string<To> result = converted;
    ::HeapFree(::GetProcessHeap(), 0, converted);
    return result;
}

}  // namespace

bool UnderWine() { return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

std::optional<std::string> UnixPathOf(const std::wstring& windowsPath) {
    return WinePath<char>("wine_get_unix_file_name", windowsPath.c_str());
}

std::optional<std::wstring> WindowsPathOf(const std::string& unixPath) {
    return WinePath<wchar_t>("wine_get_dos_file_name", unixPath.c_str());
}

std::string ReadLinuxFile(const std::wstring& path) { return TryReadFile(path).value_or(std::string()); }

bool StartUnixCommand(const std::wstring& commandLine) {
    std::wstring line = L"/bin/sh -c \"" + commandLine + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        return false;
    }
    // Wine's handle for a Unix program never tells its end: nothing to wait on.
    const UniqueKernelHandle thread(info.hThread), process(info.hProcess);
    return true;
}

int RunUnixCommand(const std::wstring& commandLine, std::chrono::milliseconds timeout) {
    // The shell leaves the exit status in a file when the command is done.
    TempFolder temp(L"vpg-unix");
    const std::wstring marker = temp / L"status";
    const std::optional<std::string> unixMarker = UnixPathOf(marker);
    if (!unixMarker) return -1;

    if (!StartUnixCommand(L"(" + commandLine + L"); echo $? > '" + WidenUtf8(*unixMarker) + L"'")) return -1;
    if (!WaitUntil([&] { return !ReadFileBytes(marker).empty(); }, timeout)) return -2;
    return std::atoi(ReadFileBytes(marker).c_str());
}

std::optional<std::wstring> QuotedUnixPath(const std::wstring& windowsPath) {
    const std::optional<std::string> path = UnixPathOf(windowsPath);
    if (!path) return std::nullopt;
    std::wstring quoted = L"'";
    for (wchar_t c : WidenUtf8(*path)) quoted += c == L'\'' ? std::wstring(L"'\\''") : std::wstring(1, c);
    return quoted + L"'";
}

void RemoveTreeFromTheDesktop(const std::wstring& folder) {
    std::wstring path = folder;
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    const std::optional<std::wstring> unixPath = QuotedUnixPath(path);
    if (!unixPath || RunUnixCommand(L"rm -rf " + *unixPath) != 0) RemoveTree(path);
}

}  // namespace pixgrab::testing
