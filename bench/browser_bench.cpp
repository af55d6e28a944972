// How fast the image browser's list answers: listing the capture folder and refilling the list
// box after a capture. (A click on a file is preview_bench's.)
//
//   browser_bench.exe            prints min / median / max milliseconds and the targets
//
// Everything it makes lives in one folder under %TEMP% and is deleted at the end.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "win32/errors.h"
#include "ui/file_list.h"
#include "win32/handles.h"
#include "support/temp_folder.h"
#include "win32/text.h"


namespace {

using namespace pixgrab;


using bench::NowMs;

// Runs `work` `runs` times, each after an untimed `prepare`, and prints one line: min, median,
// max and the target.
double Measure(const char* what, int runs, double targetMs, const std::function<void()>& work,
               const std::function<void()>& prepare = {}) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare) prepare();
        const double start = NowMs();
        work();
        times.push_back(NowMs() - start);
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("%-44s %8.2f %8.2f %8.2f", what, times.front(), median, times.back());
    if (targetMs > 0) std::printf("   < %5.0f  %s", targetMs, median < targetMs ? "ok" : "MISSED");
    std::printf("\n");
    return median;
}

void CreateEmptyFile(const std::wstring& path) {
    UniqueFile file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) ThrowLastError(L"Cannot create " + path);
}

// `count` empty files named as captures are (day, month, year without padding, then the time),
// half .jpg and half .bmp, a copy number where the unpadded name repeats.
void FillWithCaptureNames(const std::wstring& folder, int count) {
    std::set<std::wstring> used;
    for (int i = 0; i < count; ++i) {
        const int seconds = i * 977;  // spread over many days
        const int day = 1 + (seconds / 86400) % 28, month = 1 + (seconds / (86400 * 28)) % 12;
        const int hour = (seconds / 3600) % 24, minute = (seconds / 60) % 60, second = seconds % 60;
        const std::wstring stem = std::to_wstring(day) + std::to_wstring(month) + L"2026_" + std::to_wstring(hour) +
                                  std::to_wstring(minute) + std::to_wstring(second);
        const wchar_t* extension = i % 2 ? L".bmp" : L".jpg";
        std::wstring name = stem + extension;
        for (int copy = 2; used.count(name); ++copy) name = stem + L" (" + std::to_wstring(copy) + L")" + extension;
        used.insert(name);
        CreateEmptyFile(folder + L"\\" + name);
    }
}

void PumpMessages() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

void BenchListing(HWND listBox, const std::wstring& root, int count, double refreshTarget) {
    const std::wstring folder = root + L"\\list" + std::to_wstring(count);
    if (!::CreateDirectoryW(folder.c_str(), nullptr)) ThrowLastError(L"Cannot create " + folder);
    FillWithCaptureNames(folder, count);

    const std::string n = std::to_string(count);
    size_t listed = 0;
    Measure(("ListMatchingFiles, " + n + " files").c_str(), 9, 0,
            [&] { listed = ListMatchingFiles(folder, L"*.jpg;*.bmp").size(); });
    if (listed != static_cast<size_t>(count)) std::printf("  (listed %zu of %d files!)\n", listed, count);

    const std::wstring empty = folder + L"-empty";
    ::CreateDirectoryW(empty.c_str(), nullptr);
    FileList list(listBox, L"*.jpg;*.bmp");
    Measure(("FileList::SetPath (refill) + repaint, " + n + " files").c_str(), 9, 0,
            [&] {
                list.SetPath(folder + L"\\");
                ::UpdateWindow(listBox);
            },
            [&] { list.SetPath(empty); });

    // As after a capture: one new file, and the user has scrolled and clicked in the middle.
    ::SendMessageW(listBox, LB_SETCURSEL, static_cast<WPARAM>(count / 2), 0);
    ::SendMessageW(listBox, LB_SETTOPINDEX, static_cast<WPARAM>(count / 2 - 3), 0);
    int captures = 0;
    const auto newCapture = [&] { CreateEmptyFile(folder + L"\\2712026_" + std::to_wstring(++captures) + L".jpg"); };
    Measure(("FileList::Refresh after a capture, " + n + " files").c_str(), 9, refreshTarget, [&] { list.Refresh(); },
            newCapture);
    Measure(
        "  the same + repaint", 9, refreshTarget,
        [&] {
            list.Refresh();
            ::UpdateWindow(listBox);
        },
        newCapture);
    Measure(("FileList::Refresh, nothing new, " + n + " files").c_str(), 9, 0, [&] { list.Refresh(); });
    PumpMessages();
}

int Run() {
    const testing::TempFolder folder(L"pixgrab-browser-bench");
    const std::wstring& root = folder.path();

    // The main window's file list box, in a window of its own.
    UniqueWindow frame(::CreateWindowExW(0, L"STATIC", L"browser bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700,
                                         400, nullptr, nullptr, nullptr, nullptr));
    HWND listBox = ::CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_SORT, 10,
                                     10, 300, 240, frame.get(), nullptr, nullptr, nullptr);
    if (!frame || !listBox) ThrowLastError(L"Cannot create the bench windows");
    PumpMessages();

    std::printf("%-44s %8s %8s %8s   target ms\n", "milliseconds", "min", "median", "max");
    BenchListing(listBox, root, 1000, 0);
    BenchListing(listBox, root, 10000, 50);

    return 0;
}

}  // namespace

int main() {
    try {
        return Run();
    } catch (const pixgrab::Error& e) {
        std::fprintf(stderr, "browser_bench: %s\n", pixgrab::NarrowUtf8(e.message()).c_str());
        return 1;
    }
}
