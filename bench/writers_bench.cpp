// How fast the image writers are, measured against the least work that could produce the same
// file: WriteBmp against one WriteFile of the same bytes, and JpegWriter (scratch BMP, library
// call, scratch file removed) against libjpeg-turbo compressing the same pixels in memory.
//
//   writers_bench.exe [runs]     (default 9 runs per figure, after one warm-up run)

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>


#include "imaging/bmp_writer.h"
#include "capture/jpeg_writer.h"
#include "win32/errors.h"
#include "imaging/picture.h"
#include "win32/text.h"
#include "bench_timing.h"
#include "memory_jpeg.h"

namespace pixgrab {
namespace {

using bench::Summary;
using bench::Timing;

// One thing to time. `prepare` runs untimed before each run: every capture goes to a new file,
// so the file a run writes is removed first (replacing a file makes the system free its old
// blocks, which would be timed as the writer's cost).
struct Step {
    std::function<void()> prepare;
    std::function<void()> work;
};

struct Comparison {
    Timing measured;
    Timing floor;
};

double TimeOnce(const Step& step) {
    step.prepare();
    return bench::TimeOnce(step.work);
}

// The writer and its floor run alternately, so a busy machine slows both alike.
Comparison Compare(int runs, const Step& measured, const Step& floor) {
    TimeOnce(measured);  // warm-up: library loaded, caches and file system settled
    TimeOnce(floor);
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(TimeOnce(measured));
        b.push_back(TimeOnce(floor));
    }
    return {Summary(a), Summary(b)};
}

// A desktop as a screenshot shows it: a smooth wallpaper gradient, flat windows with sharp
// borders, title bars, and rows of small dark glyph-like strokes.
Picture ScreenLike(int width, int height) {
    Picture picture = Picture::Create(width, height);
    for (int y = 0; y < height; ++y) {
        uint32_t* row = picture.row(y);
        for (int x = 0; x < width; ++x) {
            uint32_t r = 20 + x * 100 / width, g = 60 + y * 120 / height, b = 150 + (x + y) * 90 / (width + height);
            const int wx = x % 640, wy = y % 420;
            const bool window = wx > 40 && wx < 600 && wy > 30 && wy < 390;
            if (window) {
                r = g = b = 250;
                if (wy < 60) r = 45, g = 95, b = 180;  // title bar
                const bool textLine = wy > 80 && (wy - 80) % 22 < 13 && wx > 60 && wx < 560;
                if (textLine && ((wx * 7 + wy * 13) % 11 < 3 || (wx / 9) % 7 == 0)) r = g = b = 25;
            }
            row[x] = (r << 16) | (g << 8) | b;
        }
    }
    return picture;
}

void CheckedWriteFile(const std::wstring& path, const std::vector<uint8_t>& bytes, bool flush, DWORD disposition,
                      DWORD attributes) {
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, attributes, nullptr));
    if (!file) ThrowLastError(L"Cannot create " + path);
    DWORD written = 0;
    if (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        ThrowLastError(L"Cannot write " + path);
    if (flush && !::FlushFileBuffers(file.get())) ThrowLastError(L"Cannot flush " + path);
}


size_t FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) ThrowLastError(L"No file " + path);
    return (static_cast<size_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void PrintRow(const char* image, const char* what, const Timing& t) {
    std::printf("%-10s %-44s %8.2f %8.2f %8.2f\n", image, what, t.min, t.median, t.max);
}

// Ratios of the medians, and of the minimums (the least disturbed runs on a shared machine).
void PrintRatio(const char* what, const Comparison& c, double target) {
    const double median = c.measured.median / c.floor.median;
    const double best = c.measured.min / c.floor.min;
    std::printf("%-10s %-44s median %.2fx, min %.2fx   target <= %.1fx: %s\n", "", what, median, best, target,
                median <= target ? "met" : "NOT MET");
}

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    std::wstring folder(path, ::GetModuleFileNameW(nullptr, path, MAX_PATH));
    return folder.substr(0, folder.find_last_of(L'\\'));
}

void Bench(const std::wstring& work, int width, int height, int runs) {
    char image[32];
    std::snprintf(image, sizeof image, "%dx%d", width, height);
    const Picture picture = ScreenLike(width, height);
    const std::wstring bmpPath = work + L"\\capture.bmp";
    const std::wstring copyPath = work + L"\\copy.bmp";
    const std::wstring jpgPath = work + L"\\capture.jpg";

    WriteBmp(picture, bmpPath);
    const std::vector<uint8_t> bytes(FileSize(bmpPath), 0x7B);
    const auto remove = [](const std::wstring& path) { return [path] { ::DeleteFileW(path.c_str()); }; };
    // A scratch file starts as the empty file TempFile makes.
    const auto empty = [](const std::wstring& path) {
        return [path] {
            ::DeleteFileW(path.c_str());
            UniqueFile made(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        };
    };
    const auto nothing = [] {};

    const Comparison bmp = Compare(
        runs, {remove(bmpPath), [&] { WriteBmp(picture, bmpPath); }},
        {remove(copyPath), [&] { CheckedWriteFile(copyPath, bytes, true, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL); }});
    const Comparison scratch = Compare(
        runs, {empty(bmpPath), [&] { WriteScratchBmp(picture, bmpPath); }},
        {empty(copyPath), [&] { CheckedWriteFile(copyPath, bytes, false, OPEN_ALWAYS, FILE_ATTRIBUTE_TEMPORARY); }});
    ::DeleteFileW(bmpPath.c_str());
    ::DeleteFileW(copyPath.c_str());

    JpegWriter writer(ProgramFolder() + L"\\DIjpg.dll");
    const Comparison jpeg = Compare(runs, {remove(jpgPath), [&] { writer.Write(picture, jpgPath, 75, 0); }},
                                    {nothing, [&] { bench::CompressInMemory(picture, 75, false); }});
    const size_t jpegSize = FileSize(jpgPath);
    const Comparison progressive = Compare(runs, {remove(jpgPath), [&] { writer.Write(picture, jpgPath, 75, 1); }},
                                           {nothing, [&] { bench::CompressInMemory(picture, 75, true); }});
    const size_t progressiveSize = FileSize(jpgPath);
    ::DeleteFileW(jpgPath.c_str());

    std::printf("%-10s %-44s %8s %8s %8s\n", "image", "measurement (ms)", "min", "median", "max");
    PrintRow(image, ("WriteBmp, flushed (" + std::to_string(bytes.size()) + " bytes)").c_str(), bmp.measured);
    PrintRow("", "  floor: CreateFile + 1 WriteFile + flush", bmp.floor);
    PrintRatio("  WriteBmp / floor", bmp, 1.2);
    PrintRow("", "WriteScratchBmp (JPEG's scratch file)", scratch.measured);
    PrintRow("", "  floor: open + 1 WriteFile", scratch.floor);
    PrintRatio("  WriteScratchBmp / floor", scratch, 1.2);
    PrintRow("", ("JpegWriter q75 baseline (" + std::to_string(jpegSize) + " bytes)").c_str(), jpeg.measured);
    PrintRow("", "  floor: libjpeg-turbo in memory", jpeg.floor);
    PrintRatio("  JpegWriter / floor", jpeg, 1.5);
    PrintRow("", ("JpegWriter q75 progressive (" + std::to_string(progressiveSize) + " bytes)").c_str(),
             progressive.measured);
    PrintRow("", "  floor: libjpeg-turbo in memory", progressive.floor);
    PrintRatio("  JpegWriter / floor", progressive, 1.5);
    std::printf("\n");
}

int Run(int runs) {
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring work = std::wstring(temp, length) + L"vpg-bench-" + std::to_wstring(::GetCurrentProcessId());
    if (!::CreateDirectoryW(work.c_str(), nullptr)) ThrowLastError(L"Cannot create " + work);
    std::printf("writers_bench: %d runs per figure after one warm-up, in %s\n\n", runs, NarrowUtf8(work).c_str());
    int status = 0;
    try {
        Bench(work, 1920, 1080, runs);
        Bench(work, 3840, 2160, runs);
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", NarrowUtf8(error.message()).c_str());
        status = 1;
    }
    for (const wchar_t* name : {L"\\capture.bmp", L"\\copy.bmp", L"\\capture.jpg"}) ::DeleteFileW((work + name).c_str());
    ::RemoveDirectoryW(work.c_str());
    return status;
}

}  // namespace
}  // namespace pixgrab

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    try {
        return pixgrab::Run(runs);
    } catch (const pixgrab::Error& error) {
        std::fprintf(stderr, "%s\n", pixgrab::NarrowUtf8(error.message()).c_str());
        return 1;
    }
}
