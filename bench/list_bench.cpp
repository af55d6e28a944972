// How the image list keeps up with its folder, in the main window made in this process:
//   - the list after a capture: the capture's file put in its place (what the capture engine asks
//     of the window), with 1,000, 10,000 and 100,000 files in the folder;
//   - a full listing: another folder chosen, read on the list's own thread and filled a slice at a
//     time, while another thread keeps asking the window for an answer;
//   - a burst of 1,000 files made by another program (the Linux shell), until all are listed.
//
//   list_bench.exe            prints the figures beside their targets
//
// The folders live under %TEMP% and are deleted at the end. Files are made by the Linux shell
// under Wine (100,000 in a few seconds), by this program elsewhere.

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/main_ids.h"
#include "app/main_window.h"
#include "answer_watch.h"
#include "bench_timing.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "support/unix_bridge.h"
#include "support/wait.h"
#include "support/window_probes.h"
#include "win32/errors.h"
#include "win32/handles.h"
#include "win32/text.h"

namespace {

using namespace pixgrab;
using namespace std::chrono_literals;
using bench::AnswerWatch;
using bench::NowMs;
using bench::Summary;
using bench::Timing;
using testing::PumpUntil;

constexpr double kCaptureTargetMs = 5.0;      // the list after a capture, at 100,000 files
constexpr double kAnswerTargetMs = 100.0;     // the window answers within this, throughout
constexpr double kBurstTargetMs = 1000.0;     // a burst of 1,000 files listed within this

void PrintRow(const std::string& what, const Timing& timing, const std::string& target = "", const char* verdict = "") {
    std::printf("%-52s %9.2f %9.2f %9.2f   %s%s\n", what.c_str(), timing.min, timing.median, timing.max, target.c_str(),
                verdict);
}

const char* Verdict(bool met) { return met ? "  met" : "  NOT MET"; }

// `count` empty files in `folder` named as captures are named (date_time), with the shell's help
// under Wine, `prefix` keeping the names of different calls apart.
void MakeFiles(const std::wstring& folder, int count, const std::wstring& prefix) {
    if (const std::optional<std::wstring> unix = testing::QuotedUnixPath(folder)) {
        const std::wstring line = L"cd " + *unix + L" && seq -f '" + prefix + L"%06g.jpg' 1 " + std::to_wstring(count) +
                                  L" | xargs touch";
        if (testing::RunUnixCommand(line, std::chrono::minutes(5)) == 0) return;
    }
    for (int i = 1; i <= count; ++i) {
        wchar_t name[64];
        swprintf(name, 64, L"%ls%06d.jpg", prefix.c_str(), i);
        UniqueFile file(::CreateFileW((folder + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        if (!file) ThrowLastError(L"Cannot create a file in " + folder);
    }
}

size_t Listed(HWND list) { return static_cast<size_t>(::SendMessageW(list, LB_GETCOUNT, 0, 0)); }

struct Folder {
    std::wstring path;
    int files;
};

struct Listing {
    double took = 0;           // milliseconds until listed
    double longestAnswer = 0;  // the longest the window kept another thread waiting meanwhile
    bool answered = false;     // listed, and every question answered
};

// Chooses the folder and runs the window until it is listed.
Listing ListFully(MainWindow& window, const Folder& folder) {
    AnswerWatch watch(window.hwnd());
    const double start = NowMs();
    window.SetCaptureFolder(folder.path);
    const bool listed = PumpUntil([&] { return window.IsImageListSettled(); }, 10min);
    const double took = NowMs() - start;
    ::Sleep(20);  // one more answer after the end
    watch.Stop();
    return {took, watch.worst(), listed && watch.timeouts() == 0};
}

void BenchCaptures(MainWindow& window, const std::vector<Folder>& folders) {
    std::printf("\nthe list after a capture: MainWindow::AddToList, as the capture engine calls it, 15 runs each\n");
    std::printf("%-52s %9s %9s %9s   %s\n", "milliseconds", "min", "median", "max", "target");
    HWND list = window.Control(ids::imageList);
    std::vector<double> medians;
    for (const Folder& folder : folders) {
        ListFully(window, folder);
        // The user has scrolled and chosen a capture in the middle.
        ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(folder.files / 2), 0);
        ::SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(folder.files / 2 - 3), 0);
        std::vector<double> times, painted;
        for (int run = 0; run < 15; ++run) {
            // A capture's name sorts among the others: the middle of the list.
            wchar_t name[64];
            swprintf(name, 64, L"\\2712026_%06dx%d.jpg", folder.files / 2, run);
            const std::wstring path = folder.path + name;
            testing::WriteFileBytes(path, "");
            double start = NowMs();
            window.AddToList(path);
            times.push_back(NowMs() - start);
            start = NowMs();
            ::UpdateWindow(list);
            painted.push_back(NowMs() - start + times.back());
            // The folder's watch reports the same file: settled before the next run, untimed.
            PumpUntil([] { return false; }, 30ms);
        }
        const Timing timing = Summary(times);
        medians.push_back(timing.median);
        const bool last = &folder == &folders.back();
        const std::string n = std::to_string(folder.files);
        PrintRow("AddToList, " + n + " files", timing, last ? "<= 5 ms" : "",
                 last ? Verdict(timing.median <= kCaptureTargetMs) : "");
        PrintRow("  the same + repaint, " + n + " files", Summary(painted));
    }
    std::printf("flat as the folder grows: median at %d files / at %d files = %.2fx\n", folders.back().files,
                folders.front().files, medians.back() / medians.front());
}

void BenchFullListing(MainWindow& window, const std::vector<Folder>& folders, const std::wstring& empty) {
    std::printf("\nfull listing: another folder chosen until listed, while another thread asks the window for an answer\n");
    std::printf("%-52s %9s %9s %9s   %s\n", "milliseconds", "min", "median", "max", "target");
    for (const Folder& folder : folders) {
        std::vector<double> took, answers;
        bool answered = true;
        for (int run = 0; run < 3; ++run) {
            ListFully(window, {empty, 0});
            const Listing listing = ListFully(window, folder);
            took.push_back(listing.took);
            answers.push_back(listing.longestAnswer);
            answered = answered && listing.answered;
        }
        const bool last = &folder == &folders.back();
        const std::string n = std::to_string(folder.files);
        PrintRow("listed in full, " + n + " files", Summary(took));
        const Timing answer = Summary(answers);
        PrintRow("  longest answer meanwhile", answer, last ? "< 100 ms" : "",
                 last ? Verdict(answered && answer.max < kAnswerTargetMs) : "");
    }
}

// Starts a Linux shell command in the folder and returns at once; its end is seen by the marker it
// writes.
bool StartInTheBackground(const std::wstring& folder, const std::wstring& commands, const std::wstring& marker) {
    const std::optional<std::wstring> unixFolder = testing::QuotedUnixPath(folder);
    const std::optional<std::wstring> unixMarker = testing::QuotedUnixPath(marker);
    return unixFolder && unixMarker &&
           testing::StartUnixCommand(L"cd " + *unixFolder + L" && " + commands + L"; : > " + *unixMarker);
}

void BenchBurst(MainWindow& window, const std::vector<Folder>& folders, const testing::TempFolder& root) {
    std::printf("\na burst of 1,000 files made by the Linux shell, until all are listed\n");
    std::printf("%-52s %9s %9s %9s   %s\n", "milliseconds", "min", "median", "max", "target");
    HWND list = window.Control(ids::imageList);
    for (const Folder& folder : folders) {
        std::vector<double> listedFromStart, listedAfterShell, madeIn, answers;
        bool allDone = true;
        for (int run = 0; run < 3; ++run) {
            ListFully(window, folder);
            const size_t before = Listed(list);
            const std::wstring marker = root / (L"burst-done-" + std::to_wstring(folder.files) + L"-" + std::to_wstring(run));
            const std::wstring burst = L"burst" + std::to_wstring(run) + L"_";
            const std::wstring commands = L"for i in $(seq 1000 1999); do : > " + burst + L"$i.jpg; done";
            AnswerWatch watch(window.hwnd());
            const double start = NowMs();
            if (!StartInTheBackground(folder.path, commands, marker)) {
                std::printf("(the Linux shell is out of reach: no burst)\n");
                return;
            }
            double made = 0, listed = 0;
            const bool done = PumpUntil(
                [&] {
                    if (made == 0 && testing::PathExists(marker)) made = NowMs() - start;
                    if (listed == 0 && Listed(list) == before + 1000) listed = NowMs() - start;
                    return made > 0 && listed > 0;
                },
                2min);
            if (!done) {
                std::printf("(run %d: %zu of %zu listed after 2 minutes, %zu files on disk)\n", run, Listed(list) - before,
                            size_t{1000}, testing::FilesIn(folder.path).size());
            }
            watch.Stop();
            allDone = allDone && done && watch.timeouts() == 0;
            if (listed == 0) listed = NowMs() - start;  // never all listed: the whole wait counts
            if (made == 0) made = NowMs() - start;      // never finished: the same
            listedFromStart.push_back(listed);
            // The list's own lag: from the shell's last file (seen by its marker, looked for at least
            // every 50 ms) to the last name listed; 0 when the list kept pace.
            listedAfterShell.push_back(std::max(0.0, listed - made));
            madeIn.push_back(made);
            answers.push_back(watch.worst());
            // Each run into the folder as it was, untimed.
            testing::RunUnixCommand(L"cd " + *testing::QuotedUnixPath(folder.path) + L" && rm -f " + burst + L"*.jpg",
                                    std::chrono::minutes(1));
            PumpUntil([&] { return Listed(list) == before; }, 30s);
        }
        const std::string n = std::to_string(folder.files);
        PrintRow("made by the shell, into " + n + " files", Summary(madeIn));
        const Timing all = Summary(listedFromStart);
        PrintRow("  all 1,000 listed, from the burst's start", all);
        const Timing lag = Summary(listedAfterShell);
        PrintRow("  all listed, after the shell's last file", lag, "< 1000 ms",
                 Verdict(allDone && lag.max < kBurstTargetMs));
        const Timing answer = Summary(answers);
        PrintRow("  longest answer meanwhile", answer, "< 100 ms", Verdict(allDone && answer.max < kAnswerTargetMs));
    }
}

}  // namespace

int main() {
    try {
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        testing::TempFolder root(L"vpg-list-bench");
        std::printf("list_bench: the image list of the main window made in this process, in %s\n",
                    NarrowUtf8(root.path()).c_str());
        std::vector<Folder> folders;
        for (int files : {1000, 10000, 100000}) {
            const std::wstring path = root / (L"files" + std::to_wstring(files));
            if (!::CreateDirectoryW(path.c_str(), nullptr)) ThrowLastError(L"Cannot create " + path);
            MakeFiles(path, files, L"2712026_");
            folders.push_back({path, files});
        }
        const std::wstring empty = root / L"empty";
        ::CreateDirectoryW(empty.c_str(), nullptr);

        MainWindow::Options options;
        options.captureTimer = false;  // nothing of this display's clipboard is taken
        std::unique_ptr<MainWindow> window = MainWindow::Create(::GetModuleHandleW(nullptr), std::move(options));
        window->Show(SW_SHOWNOACTIVATE);

        BenchCaptures(*window, folders);
        BenchFullListing(*window, folders, empty);
        BenchBurst(*window, {{empty, 0}, folders[1], folders[2]}, root);

        window.reset();
        MSG quit;
        while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        // The files go with the folder, from the Linux side under Wine, where 100,000 take a moment.
        testing::RemoveTreeFromTheDesktop(root.path());
        return 0;
    } catch (const Error& error) {
        std::fprintf(stderr, "list_bench: %s\n", NarrowUtf8(error.message()).c_str());
        return 1;
    }
}
