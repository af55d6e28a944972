// What the whole program costs while it runs: CPU per capture tick when there is nothing to
// capture, CPU and memory of the running program at idle and after a 4K capture, and the time
// from starting it to its window on the screen. The program's figures stand beside those of a
// bare window (bare_window.exe) started the same way, which is what the system (here Wine) costs
// by itself; start-up also beside bare_window_dlls.exe, the bare window with the program's
// manifest and system DLLs.
//
//   program_bench.exe [idle seconds] [start-up runs]     (default 60 and 10)
//
// The programs run from private copies in folders under %TEMP%, deleted at the end. The copies use
// the default capture folder; the stored setting is put back as it was.

#include <windows.h>

#include <objbase.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "bench_timing.h"
#include "capture/system_capture.h"
#include "win32/errors.h"
#include "win32/handles.h"
#include "imaging/picture.h"
#include "support/clipboard.h"
#include "support/files.h"
#include "support/program.h"
#include "support/recording_view.h"
#include "support/setting_guard.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "support/unix_bridge.h"
#include "support/wait.h"
#include "support/window_probes.h"
#include "win32/text.h"

namespace pixgrab {
namespace {

using testing::TempFolder;

constexpr const wchar_t* kProgramClass = MainWindow::kClassName;
constexpr wchar_t kBareClass[] = L"VexaPixgrabBareWindow";
constexpr double kCaptureIntervalMs = 3000;

using Figures = bench::Timing;
using bench::NowMs;
using bench::Summary;

double Ms(const FILETIME& time) {
    return static_cast<double>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000.0;
}

double ThreadCpuMs() {
    FILETIME created, exited, kernel, user;
    ::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user);
    return Ms(kernel) + Ms(user);
}

// Linux counts each thread's time on the CPU in nanoseconds; Windows' thread and process times
// under Wine come in 10 ms clock ticks, too coarse for a tick or an idle minute.
double SchedstatMs(const std::wstring& path) {
    const std::string text = testing::ReadLinuxFile(path);
    if (text.empty()) throw Error(L"Cannot read " + path);
    return std::strtod(text.c_str(), nullptr) / 1e6;
}

double LinuxThreadCpuMs() { return SchedstatMs(L"Z:\\proc\\thread-self\\schedstat"); }

// Rows are kept until every measurement is done, then printed under the progress lines.
class Table {
public:
    void Row(const std::string& what, const Figures& f, const char* unit, const std::string& target = {}) {
        char line[256];
        std::snprintf(line, sizeof line, "%-48s %9.3f %9.3f %9.3f %-3s %s", what.c_str(), f.min, f.median, f.max, unit,
                      target.c_str());
        lines_.emplace_back(line);
    }
    void Print() const {
        std::printf("\n%-48s %9s %9s %9s %-3s %s\n", "measurement", "min", "median", "max", "", "target");
        for (const std::string& line : lines_) std::printf("%s\n", line.c_str());
        std::printf("\n");
    }

private:
    std::vector<std::string> lines_;
};

std::string Verdict(const char* target, bool met) { return std::string(target) + (met ? "  met" : "  NOT MET"); }

// ---- 1. One capture tick with an empty clipboard, in this process.

void MeasureTicks(Table& table) {
    constexpr int kBatches = 10, kTicksPerBatch = 200;
    std::printf("ticks: %d Tick() calls with an empty clipboard, in %d batches\n", kBatches * kTicksPerBatch, kBatches);
    TempFolder folder(L"vpg-bench-ticks");
    UniqueWindow owner(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
    if (!owner) ThrowLastError(L"No owner window");
    testing::RecordingView view(folder.path(), {});
    SystemCapture capture(owner.get(), view, testing::BinFolder() + L"\\DIjpg.dll");
    testing::EmptyClipboardForTest();
    const auto tick = [&] {
        capture.Tick();
        capture.Finish(std::chrono::seconds(5));
    };
    for (int i = 0; i < 100; ++i) tick();  // warm-up

    std::vector<double> wall, cpu;
    const double startTimes = ThreadCpuMs();
    for (int batch = 0; batch < kBatches; ++batch) {
        const double startCpu = LinuxThreadCpuMs(), start = NowMs();
        for (int i = 0; i < kTicksPerBatch; ++i) tick();
        const double end = NowMs(), endCpu = LinuxThreadCpuMs();
        wall.push_back((end - start) * 1000.0 / kTicksPerBatch);
        cpu.push_back((endCpu - startCpu) * 1000.0 / kTicksPerBatch);
    }
    const double timesPerTick = (ThreadCpuMs() - startTimes) * 1000.0 / (kBatches * kTicksPerBatch);
    if (view.shown) throw Error(L"A tick found a picture on a clipboard that was emptied");
    const Figures cpuFigures = Summary(cpu);
    const double budgetUs = kCaptureIntervalMs * 1000.0 * 0.0005;  // 0.05 % of the 3 s between ticks
    char target[64];
    std::snprintf(target, sizeof target, "< %.0f us (0.05 %% of 3 s)", budgetUs);
    table.Row("tick, empty clipboard: wall time per tick", Summary(wall), "us");
    table.Row("tick, empty clipboard: CPU per tick (schedstat)", cpuFigures, "us",
              Verdict(target, cpuFigures.median < budgetUs));
    table.Row("tick: CPU per tick, GetThreadTimes (10 ms steps)", {timesPerTick, timesPerTick, timesPerTick}, "us",
              Verdict(target, timesPerTick < budgetUs));
}

// ---- Programs started from private copies.

class Launched {
public:
    explicit Launched(const std::wstring& exe, const std::wstring& arguments = {}) {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        std::wstring commandLine = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
        if (!::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &info)) {
            ThrowLastError(L"Cannot start " + exe);
        }
        ::CloseHandle(info.hThread);
        process_.reset(info.hProcess);
        id_ = info.dwProcessId;
    }
    Launched(const Launched&) = delete;
    Launched& operator=(const Launched&) = delete;
    ~Launched() {
        ::TerminateProcess(process_.get(), 0);
        ::WaitForSingleObject(process_.get(), 10000);
    }
    HANDLE process() const noexcept { return process_.get(); }
    bool exited() const { return ::WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0; }

    // Polls every 5 ms; the time from `startMs` to the window found, in ms.
    double WaitForWindow(const wchar_t* className, double startMs) const {
        for (;;) {
            if (testing::TopLevelWindowOf(id_, className)) return NowMs() - startMs;
            if (exited()) throw Error(L"The program ended before its window was shown");
            if (NowMs() - startMs > 30000) throw Error(L"No window within 30 s");
            ::Sleep(5);
        }
    }

private:
    UniqueKernelHandle process_;
    DWORD id_ = 0;
};

// A copy of a bare window program in a folder of its own, as the program's copy is.
class BareCopy {
public:
    explicit BareCopy(std::wstring name) : temp_(L"vpg-bare"), name_(std::move(name)) {
        if (!::CopyFileW((testing::BinFolder() + L"\\" + name_).c_str(), exe().c_str(), FALSE))
            ThrowLastError(L"Cannot copy " + name_);
    }
    std::wstring folder() const { return temp_.path(); }
    std::wstring exe() const { return temp_.path() + L"\\" + name_; }

private:
    TempFolder temp_;
    std::wstring name_;
};

// ---- The Linux side. Under Wine a process's private memory reads 0, so memory is read from the
// Linux process that runs the program. Its command line holds the program's path, and the temp
// folder's name in it is unique to this run.

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

int LinuxPidOf(const std::wstring& uniqueFolder) {
    const std::wstring name = uniqueFolder.substr(uniqueFolder.find_last_of(L'\\') + 1);
    const std::string token = Lower(NarrowUtf8(name));
    WIN32_FIND_DATAW entry;
    UniqueFind find(::FindFirstFileW(L"Z:\\proc\\*", &entry));
    if (!find) ThrowLastError(L"Cannot list Z:\\proc");
    std::vector<int> found;
    do {
        const std::wstring pid = entry.cFileName;
        if (pid.empty() || !std::all_of(pid.begin(), pid.end(), iswdigit)) continue;
        // The folder name ends at a separator, Windows' or Unix', so "-1" does not match "-12".
        const std::string line = Lower(testing::ReadLinuxFile(L"Z:\\proc\\" + pid + L"\\cmdline"));
        if (line.find(token + "\\") != std::string::npos || line.find(token + "/") != std::string::npos)
            found.push_back(std::stoi(pid));
    } while (::FindNextFileW(find.get(), &entry));
    if (found.size() != 1) throw Error(L"Linux processes running from " + name + L": " + std::to_wstring(found.size()));
    return found.front();
}

struct LinuxMemory {
    double rssAnonMb = 0, vmRssMb = 0;
};

LinuxMemory ReadMemory(int pid) {
    const std::string status = testing::ReadLinuxFile(L"Z:\\proc\\" + std::to_wstring(pid) + L"\\status");
    const auto kb = [&](const char* key) {
        const size_t at = status.find(key);
        if (at == std::string::npos) throw Error(L"No " + WidenUtf8(key) + L" in /proc/<pid>/status");
        return std::atof(status.c_str() + at + std::strlen(key)) / 1024.0;
    };
    return {kb("RssAnon:"), kb("VmRSS:")};
}

// ---- 2. CPU and memory at idle, and memory after a capture.

// All of a process's threads. A thread that ends takes its time with it, which an idle program's
// fixed set of threads does not do. (Wine 8 answers GetProcessTimes on another process with the
// caller's own times, so that cannot be used here.)
double LinuxProcessCpuMs(int pid) {
    const std::wstring tasks = L"Z:\\proc\\" + std::to_wstring(pid) + L"\\task\\";
    WIN32_FIND_DATAW entry;
    UniqueFind find(::FindFirstFileW((tasks + L"*").c_str(), &entry));
    if (!find) ThrowLastError(L"Cannot list " + tasks);
    double total = 0;
    do {
        if (entry.cFileName[0] != L'.') total += SchedstatMs(tasks + entry.cFileName + L"\\schedstat");
    } while (::FindNextFileW(find.get(), &entry));
    return total;
}

// One program watched at idle, through its Linux process.
class Watched {
public:
    explicit Watched(int pid) : pid_(pid) {}

    void Begin() {
        lastCpu_ = LinuxProcessCpuMs(pid_);
        SampleMemory();
    }
    void EndSlice(double sliceMs) {
        const double cpu = LinuxProcessCpuMs(pid_);
        slicePercent.push_back(100.0 * (cpu - lastCpu_) / sliceMs);
        cpuMs += cpu - lastCpu_, wallMs += sliceMs;
        lastCpu_ = cpu;
        SampleMemory();
    }
    LinuxMemory Memory() const { return ReadMemory(pid_); }

    std::vector<double> slicePercent;
    double cpuMs = 0, wallMs = 0;
    std::vector<double> anon, rss;  // MiB, one per sample

private:
    void SampleMemory() {
        const LinuxMemory memory = Memory();
        anon.push_back(memory.rssAnonMb);
        rss.push_back(memory.vmRssMb);
    }

    int pid_;
    double lastCpu_ = 0;
};

void PrintIdle(Table& table, const std::string& who, const Watched& w, const char* target) {
    const double percent = 100.0 * w.cpuMs / w.wallMs;
    char whole[96];
    std::snprintf(whole, sizeof whole, "whole %.0f s: %.4f %%", w.wallMs / 1000, percent);
    table.Row(who + ": CPU at idle, 10 s slices", Summary(w.slicePercent), "%",
              target ? std::string(whole) + "  " + Verdict(target, percent < 0.05) : std::string(whole));
}

// The same per 3 s, the capture interval, to set beside the in-process tick.
void PrintPerTick(Table& table, const std::string& who, const Watched& w) {
    std::vector<double> perTick;
    for (double slice : w.slicePercent) perTick.push_back(slice / 100.0 * kCaptureIntervalMs * 1000.0);
    table.Row(who + ": CPU per 3 s at idle", Summary(perTick), "us");
}

std::vector<double> Difference(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> difference;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) difference.push_back(a[i] - b[i]);
    return difference;
}

// Beside the program: the bare window, and the bare window woken by an empty 3 s timer.
void MeasureIdleAndCapture(Table& table, const testing::ProgramCopy& copy, const BareCopy& bare, const BareCopy& timed,
                           int idleSeconds) {
    std::printf("idle: the program and the bare windows side by side for %d s, then a 3840x2160 capture\n",
                idleSeconds);
    testing::EmptyClipboardForTest();
    const double start = NowMs();
    Launched program(copy.exe()), baseline(bare.exe()), woken(timed.exe(), L"--timer");
    program.WaitForWindow(kProgramClass, start);
    baseline.WaitForWindow(kBareClass, start);
    woken.WaitForWindow(kBareClass, start);
    Watched p(LinuxPidOf(copy.folder().substr(0, copy.folder().find_last_of(L'\\'))));
    Watched b(LinuxPidOf(bare.folder())), t(LinuxPidOf(timed.folder()));
    ::Sleep(5000);  // start-up work and the first tick are over

    for (Watched* w : {&p, &b, &t}) w->Begin();
    double last = NowMs();
    for (int i = 0; i < std::max(1, idleSeconds / 10); ++i) {
        ::Sleep(10000);
        const double now = NowMs();
        for (Watched* w : {&p, &b, &t}) w->EndSlice(now - last);
        last = now;
    }

    // One 4K screenshot through the clipboard; the capture is done when its JPEG is in the folder.
    testing::PutPictureOnClipboard(testing::SeededPicture(3840, 2160, 7));
    const bool captured = testing::WaitUntil(
        [&] {
            for (const auto& name : testing::FilesIn(copy.defaultCaptureFolder()))
                if (name.size() > 4 && name.substr(name.size() - 4) == L".jpg") return true;
            return false;
        },
        testing::kCaptureWait);
    if (!captured) throw Error(L"The program did not save the 3840x2160 capture");
    ::Sleep(2000);
    std::vector<double> anonAfter, rssAfter, anonAfterDiff;
    for (int i = 0; i < 5; ++i) {
        const LinuxMemory pm = p.Memory(), bm = b.Memory();
        anonAfter.push_back(pm.rssAnonMb), rssAfter.push_back(pm.vmRssMb);
        anonAfterDiff.push_back(pm.rssAnonMb - bm.rssAnonMb);
        ::Sleep(200);
    }

    PrintIdle(table, "program", p, "< 0.05 %");
    PrintPerTick(table, "program", p);
    PrintIdle(table, "bare window", b, nullptr);
    PrintIdle(table, "bare + 3 s timer", t, nullptr);
    PrintPerTick(table, "bare + 3 s timer", t);
    const Figures own = Summary(Difference(p.anon, b.anon));
    table.Row("program: RssAnon at idle", Summary(p.anon), "MiB");
    table.Row("bare window: RssAnon at idle", Summary(b.anon), "MiB");
    table.Row("program - bare window: RssAnon at idle", own, "MiB", Verdict("< 8 MB", own.median * 1.048576 < 8));
    table.Row("program: VmRSS at idle", Summary(p.rss), "MiB");
    table.Row("bare window: VmRSS at idle", Summary(b.rss), "MiB");
    table.Row("program - bare window: VmRSS at idle", Summary(Difference(p.rss, b.rss)), "MiB");
    table.Row("program: RssAnon 2 s after a 3840x2160 capture", Summary(anonAfter), "MiB");
    table.Row("program - bare window: RssAnon after capture", Summary(anonAfterDiff), "MiB");
    table.Row("program: VmRSS 2 s after a 3840x2160 capture", Summary(rssAfter), "MiB");
}

// ---- 3. Start-up: CreateProcess to the visible top-level window.

void MeasureStartUp(Table& table, const testing::ProgramCopy& copy, const BareCopy& bare, const BareCopy& bareDlls,
                    int runs) {
    std::printf("start-up: %d runs each, taken in turn, after one untimed run each\n", runs);
    const auto once = [](const std::wstring& exe, const wchar_t* className) {
        const double start = NowMs();
        Launched launched(exe);
        return launched.WaitForWindow(className, start);
    };
    std::vector<double> program, baseline, withDlls;
    for (int i = 0; i <= runs; ++i) {
        const double p = once(copy.exe(), kProgramClass), b = once(bare.exe(), kBareClass),
                     d = once(bareDlls.exe(), kBareClass);
        if (i == 0) continue;
        program.push_back(p), baseline.push_back(b), withDlls.push_back(d);
    }
    const Figures p = Summary(program), b = Summary(baseline);
    // The ratio of the minimums is the one least disturbed by other work on a shared machine.
    const double ratio = p.median / b.median;
    char target[96];
    std::snprintf(target, sizeof target, "ratio of medians %.2fx (of minimums %.2fx)  ", ratio, p.min / b.min);
    table.Row("program: start to window shown", p, "ms", target + Verdict("< 1.5x", ratio < 1.5));
    table.Row("bare window: start to window shown", b, "ms");
    table.Row("bare window + program's manifest and DLLs", Summary(withDlls), "ms");
}

// The program's own start-up work without making a process and loading its DLLs: the main window
// created, loaded and shown in this process as wWinMain does it, the capture timer left off.
void MeasureWindowInProcess(Table& table, int runs) {
    std::printf("in-process: the main window created and shown %d times\n", runs + 1);
    MainWindow::Options options;
    options.captureTimer = false;
    std::vector<double> create, show;
    for (int i = 0; i <= runs; ++i) {
        const double start = NowMs();
        auto window = MainWindow::Create(::GetModuleHandleW(nullptr), options);
        const double created = NowMs();
        window->Show(SW_SHOWNORMAL);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
        create.push_back(created - start);
        show.push_back(NowMs() - created);
    }
    table.Row("in-process: MainWindow::Create, first", {create[0], create[0], create[0]}, "ms");
    table.Row("in-process: MainWindow::Create, later", Summary({create.begin() + 1, create.end()}), "ms");
    table.Row("in-process: Show and its messages, first", {show[0], show[0], show[0]}, "ms");
    table.Row("in-process: Show and its messages, later", Summary({show.begin() + 1, show.end()}), "ms");
}

int Run(int idleSeconds, int runs) {
    std::printf("program_bench: figures of the running VexaPixgrab.exe beside a bare window\n\n");
    testing::SettingGuard setting;
    setting.Clear();  // the copies use their default capture folder
    Table table;
    MeasureTicks(table);
    MeasureWindowInProcess(table, runs);
    {
        testing::ProgramCopy copy;
        BareCopy bare(L"bare_window.exe"), bareDlls(L"bare_window_dlls.exe"), timed(L"bare_window.exe");
        MeasureStartUp(table, copy, bare, bareDlls, runs);
        MeasureIdleAndCapture(table, copy, bare, timed, idleSeconds);
    }
    testing::EmptyClipboardForTest();
    table.Print();
    return 0;
}

}  // namespace
}  // namespace pixgrab

int main(int argc, char** argv) {
    // As wWinMain: the shell's opener and the imaging component want COM on this thread.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const int idleSeconds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 60;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    try {
        return pixgrab::Run(idleSeconds, runs);
    } catch (const pixgrab::Error& error) {
        std::fprintf(stderr, "program_bench: %s\n", pixgrab::NarrowUtf8(error.message()).c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "program_bench: %s\n", error.what());
    }
    return 1;
}
