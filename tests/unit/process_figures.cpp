#include "unit/process_figures.h"

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <vector>

#include "support/unix_bridge.h"
#include "win32/handles.h"

namespace pixgrab::testing {
namespace {

std::wstring ModuleNameOf(HANDLE process) {
    wchar_t path[MAX_PATH];
    DWORD length = MAX_PATH;
    if (!::QueryFullProcessImageNameW(process, 0, path, &length)) return {};
    std::wstring name(path, length);
    name = name.substr(name.find_last_of(L"\\/") + 1);
    if (name.size() > 15) name.resize(15);  // Linux keeps 15 characters of a process's name
    return name;
}

// Seconds since 1970 at which the process started, as Windows and as Linux tell it.
double WindowsStartTime(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
    const ULARGE_INTEGER ticks{{created.dwLowDateTime, created.dwHighDateTime}};
    return static_cast<double>(ticks.QuadPart) / 1e7 - 11644473600.0;
}

double LinuxStartTime(const std::wstring& pid, double bootTime) {
    const std::string stat = ReadLinuxFile(L"Z:\\proc\\" + pid + L"\\stat");
    // The name in parentheses may hold spaces; the fields count from after it. starttime is the 22nd.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    const char* field = stat.c_str() + close + 2;
    for (int index = 3; index < 22 && field; ++index) {
        field = std::strchr(field, ' ');
        if (field) ++field;
    }
    return field ? bootTime + std::atof(field) / 100.0 : 0;  // USER_HZ is 100 on Linux
}

// Under Wine the file system calls are made by the wine server, so "/proc/self" would be the
// server: the process is found by name and start time among all of /proc instead.
std::optional<std::wstring> LinuxPidOf(HANDLE process) {
    const std::wstring name = ModuleNameOf(process);
    const std::string procStat = ReadLinuxFile(L"Z:\\proc\\stat");
    const size_t btime = procStat.find("btime ");
    if (name.empty() || btime == std::string::npos) return std::nullopt;
    const double bootTime = std::atof(procStat.c_str() + btime + 6);
    const double started = WindowsStartTime(process);

    std::optional<std::wstring> best;
    double bestGap = 5.0;  // seconds; anything further is another process of the same name
    WIN32_FIND_DATAW entry;
    UniqueFind find(::FindFirstFileW(L"Z:\\proc\\*", &entry));
    if (!find) return std::nullopt;
    do {
        const std::wstring pid = entry.cFileName;
        if (pid.empty() || pid.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
        std::string comm = ReadLinuxFile(L"Z:\\proc\\" + pid + L"\\comm");
        while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\r')) comm.pop_back();
        if (_wcsicmp(std::wstring(comm.begin(), comm.end()).c_str(), name.c_str()) != 0) continue;
        const double gap = std::abs(LinuxStartTime(pid, bootTime) - started);
        if (gap < bestGap) {
            bestGap = gap;
            best = pid;
        }
    } while (::FindNextFileW(find.get(), &entry));
    return best;
}

long long StatusFieldKb(const std::wstring& pid, const char* field) {
    const std::string status = ReadLinuxFile(L"Z:\\proc\\" + pid + L"\\status");
    const size_t at = status.find(field);
    return at == std::string::npos ? -1 : std::atoll(status.c_str() + at + std::strlen(field));
}

int CountDescriptors(const std::wstring& pid) {
    WIN32_FIND_DATAW entry;
    UniqueFind find(::FindFirstFileW((L"Z:\\proc\\" + pid + L"\\fd\\*").c_str(), &entry));
    if (!find) return -1;
    int count = 0;
    do {
        if (entry.cFileName[0] != L'.') ++count;
    } while (::FindNextFileW(find.get(), &entry));
    return count;
}

long long PrivateBytesKb(HANDLE process) {
    // Looked up at run time, so no import library is needed.
    using CountersFn = BOOL(WINAPI*)(HANDLE, PROCESS_MEMORY_COUNTERS*, DWORD);
    auto counters = reinterpret_cast<CountersFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "K32GetProcessMemoryInfo")));
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    if (!counters || !counters(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) return -1;
    return static_cast<long long>(memory.PrivateUsage / 1024);
}

}  // namespace

ProcessFigures MeasureProcess(HANDLE process) {
    ProcessFigures figures;
    figures.gdiObjects = ::GetGuiResources(process, GR_GDIOBJECTS);
    figures.userObjects = ::GetGuiResources(process, GR_USEROBJECTS);
    ::GetProcessHandleCount(process, &figures.handles);
    if (!UnderWine()) {
        figures.memoryKb = PrivateBytesKb(process);
        return figures;
    }
    if (const std::optional<std::wstring> pid = LinuxPidOf(process)) {
        figures.memoryKb = StatusFieldKb(*pid, "RssAnon:");
        figures.descriptors = CountDescriptors(*pid);
    }
    return figures;
}

std::string DescribeFigures(const ProcessFigures& figures) {
    char line[200];
    std::snprintf(line, sizeof line, "GDI objects %lu, user objects %lu, handles %lu, %s %lld KB, descriptors %d",
                  figures.gdiObjects, figures.userObjects, figures.handles,
                  UnderWine() ? "RssAnon" : "private bytes", figures.memoryKb, figures.descriptors);
    return line;
}

}  // namespace pixgrab::testing
