// How fast the image browser answers: listing the capture folder, refilling the list box after a
// capture, and a click on a file (load the picture, paint it into the preview).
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

#include "win32/errors.h"
#include "ui/file_list.h"
#include "win32/handles.h"
#include "imaging/image_loader.h"
#include "support/temp_folder.h"
#include "win32/text.h"

#include <jpeglib.h>

namespace {

using namespace pixgrab;

constexpr int kPreviewWidth = 305;   // 4575 twips at 96 DPI
constexpr int kPreviewHeight = 238;  // 3570 twips at 96 DPI

double NowMs() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / frequency;
}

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

// A screen-like 3840 x 2160 picture (gradients, window-like blocks and text-like stripes), as a
// quality 90 baseline JPEG, so the decoder has real detail to work through.
void WriteScreenJpeg(const std::wstring& path, int width, int height) {
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    uint32_t seed = 1;
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &row[static_cast<size_t>(x) * 3];
            const bool window = (x / 480 + y / 270) % 3 == 0;
            const bool text = window && (y % 18) < 11 && ((x / 7) % 5) != 0;
            seed = seed * 1664525u + 1013904223u;
            const uint8_t noise = static_cast<uint8_t>(seed >> 29);
            if (text) {
                p[0] = p[1] = p[2] = static_cast<uint8_t>(20 + noise * 8);
            } else if (window) {
                p[0] = p[1] = p[2] = 245;
            } else {
                p[0] = static_cast<uint8_t>(x * 255 / width);
                p[1] = static_cast<uint8_t>(y * 255 / height);
                p[2] = static_cast<uint8_t>(128 + noise);
            }
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);

    UniqueFile file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    const bool ok =
        file && ::WriteFile(file.get(), buffer, static_cast<DWORD>(size), &written, nullptr) && written == size;
    std::free(buffer);
    if (!ok) ThrowLastError(L"Cannot write " + path);
}

// The preview's paint: the whole picture stretched into the preview rectangle, as visor shows it.
void PaintPreview(HWND preview, const Picture& picture) {
    WindowDc dc(preview);
    UniqueMemoryDc memory(::CreateCompatibleDC(dc.get()));
    SelectionScope selected(memory.get(), picture.bitmap());
    ::SetStretchBltMode(dc.get(), HALFTONE);
    ::SetBrushOrgEx(dc.get(), 0, 0, nullptr);
    ::StretchBlt(dc.get(), 0, 0, kPreviewWidth, kPreviewHeight, memory.get(), 0, 0, picture.width(), picture.height(),
                 SRCCOPY);
    ::GdiFlush();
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

    // The main window's lower part in miniature: a file list box and the preview beside it.
    UniqueWindow frame(::CreateWindowExW(0, L"STATIC", L"browser bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700,
                                         400, nullptr, nullptr, nullptr, nullptr));
    HWND listBox = ::CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_SORT, 10,
                                     10, 300, 240, frame.get(), nullptr, nullptr, nullptr);
    HWND preview = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 320, 10, kPreviewWidth, kPreviewHeight,
                                     frame.get(), nullptr, nullptr, nullptr);
    if (!frame || !listBox || !preview) ThrowLastError(L"Cannot create the bench windows");
    PumpMessages();

    std::printf("%-44s %8s %8s %8s   target ms\n", "milliseconds", "min", "median", "max");
    BenchListing(listBox, root, 1000, 0);
    BenchListing(listBox, root, 10000, 50);

    const std::wstring jpeg = root + L"\\6122026_14305.jpg";
    WriteScreenJpeg(jpeg, 3840, 2160);
    WIN32_FILE_ATTRIBUTE_DATA info{};
    ::GetFileAttributesExW(jpeg.c_str(), GetFileExInfoStandard, &info);
    std::printf("3840 x 2160 JPEG: %lu bytes\n", static_cast<unsigned long>(info.nFileSizeLow));
    LoadPictureFile(jpeg);  // a first read puts the file in the cache; not part of a click

    Measure("LoadPictureFile 3840x2160 JPEG", 7, 0, [&] { LoadPictureFile(jpeg); });
    const Picture shown = LoadPictureFile(jpeg);
    Measure("StretchBlt HALFTONE into 305x238", 7, 0, [&] { PaintPreview(preview, shown); });
    Measure("click to preview (load + paint)", 7, 100, [&] {
        const Picture picture = LoadPictureFile(jpeg);
        PaintPreview(preview, picture);
    });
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
