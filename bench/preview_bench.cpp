// Click to preview: how long the image browser takes from a click on a file to the picture painted
// into the preview (the 305 x 238 box at 96 DPI), with the loader decoding for the box beside the
// former path (WIC decoding the whole picture, then stretched into the box) in the same run.
//
//   preview_bench.exe [runs]     (default 9 runs per figure, after one warm-up run)
//
// Its files live in one folder under %TEMP%, deleted at the end. The 16384 x 16384 JPEGs (20 to
// 35 MB) take a few seconds to write first.

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "bench_timing.h"
#include "imaging/image_loader.h"
#include "imaging/jpeg_decoder.h"
#include "imaging/png_codec.h"
#include "screen_scenes.h"
#include "wic_baseline.h"
#include "win32/errors.h"
#include "win32/handles.h"
#include "win32/text.h"

namespace pixgrab::bench {
namespace {

constexpr SIZE kPreview{305, 238};  // 4575 x 3570 twips at 96 DPI

[[noreturn]] void AbortOnError(j_common_ptr cinfo) {
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    std::fprintf(stderr, "libjpeg: %s\n", message);
    std::exit(2);
}

// Compressed bytes go to the file a megabyte at a time, so a huge JPEG is written without being
// held in memory.
struct FileDestination {
    jpeg_destination_mgr pub;
    HANDLE file;
    std::vector<JOCTET> buffer;

    static void Write(j_compress_ptr cinfo, size_t count) {
        auto* self = reinterpret_cast<FileDestination*>(cinfo->dest);
        DWORD written = 0;
        if (!::WriteFile(self->file, self->buffer.data(), static_cast<DWORD>(count), &written, nullptr) ||
            written != count) {
            std::fprintf(stderr, "cannot write the bench's JPEG\n");
            std::exit(2);
        }
    }
    static void Init(j_compress_ptr cinfo) {
        auto* self = reinterpret_cast<FileDestination*>(cinfo->dest);
        self->pub.next_output_byte = self->buffer.data();
        self->pub.free_in_buffer = self->buffer.size();
    }
    static boolean Empty(j_compress_ptr cinfo) {
        auto* self = reinterpret_cast<FileDestination*>(cinfo->dest);
        Write(cinfo, self->buffer.size());
        Init(cinfo);
        return TRUE;
    }
    static void Term(j_compress_ptr cinfo) {
        auto* self = reinterpret_cast<FileDestination*>(cinfo->dest);
        Write(cinfo, self->buffer.size() - self->pub.free_in_buffer);
    }
};

// A baseline JPEG of width x height made of the screenshot tiled (a capture across many monitors),
// row by row.
void WriteTiledJpeg(const std::wstring& path, const Picture& tile, int width, int height, int quality) {
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!file) ThrowLastError(L"Cannot create " + path);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    errors.error_exit = AbortOnError;
    jpeg_create_compress(&cinfo);
    FileDestination destination{{}, file.get(), std::vector<JOCTET>(1 << 20)};
    destination.pub.init_destination = FileDestination::Init;
    destination.pub.empty_output_buffer = FileDestination::Empty;
    destination.pub.term_destination = FileDestination::Term;
    cinfo.dest = &destination.pub;
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint32_t> row(static_cast<size_t>(width));
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint32_t* source = tile.row(static_cast<int>(cinfo.next_scanline) % tile.height());
        for (int x = 0; x < width; ++x) row[x] = source[x % tile.width()];
        JSAMPROW rows[] = {reinterpret_cast<JSAMPROW>(row.data())};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
}

void WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    if (!file || !::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        ThrowLastError(L"Cannot write " + path);
}

uint64_t FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) ThrowLastError(L"No file " + path);
    return uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
}

// The preview's paint: the picture stretched into the preview once, as the preview box does it.
void PaintPreview(HWND preview, const Picture& picture) {
    WindowDc dc(preview);
    UniqueMemoryDc memory(::CreateCompatibleDC(dc.get()));
    SelectionScope selected(memory.get(), picture.bitmap());
    ::SetStretchBltMode(dc.get(), HALFTONE);
    ::SetBrushOrgEx(dc.get(), 0, 0, nullptr);
    ::StretchBlt(dc.get(), 0, 0, kPreview.cx, kPreview.cy, memory.get(), 0, 0, picture.width(), picture.height(),
                 SRCCOPY);
    ::GdiFlush();
}

void PrintRow(const std::string& what, const Timing& t, double target = 0) {
    std::printf("%-58s %8.2f %8.2f %8.2f", what.c_str(), t.min, t.median, t.max);
    if (target > 0) std::printf("   <= %4.0f  %s", target, t.median <= target ? "met" : "NOT MET");
    std::printf("\n");
}

// Private memory now and at its highest so far, in MiB.
PROCESS_MEMORY_COUNTERS Memory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    return counters;
}
double MiB(SIZE_T bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// Every bit of the stream is decoded whatever the scale, and libjpeg decodes it in order on one
// thread (the files have no restart markers to split it at): the compressed size sets the time.
void BenchHuge(const std::wstring& path, const Picture& screen, int quality, HWND preview, int runs, double target) {
    const double writing = TimeOnce([&] { WriteTiledJpeg(path, screen, 16384, 16384, quality); });
    const uint64_t bytes = FileSize(path);
    std::printf("16384 x 16384 JPEG (the screen tiled, quality %d): %llu bytes, written in %.1f s\n", quality,
                (unsigned long long)bytes, writing / 1000);
    Picture shown;
    const PROCESS_MEMORY_COUNTERS before = Memory();
    const Timing click = TimeRuns(std::max(3, runs / 2), [&] {
        shown = LoadPictureFile(path, kPreview);
        PaintPreview(preview, shown);
    });
    const PROCESS_MEMORY_COUNTERS after = Memory();
    PrintRow("click to preview, 16384 x 16384 JPEG, quality " + std::to_string(quality), click, target);
    std::printf("%-58s %.0f MB/s of compressed data (median); the picture shown is %d x %d, %.1f MiB\n", "",
                static_cast<double>(bytes) / 1e6 / (click.median / 1000), shown.width(), shown.height(),
                MiB(shown.pixelBytes()));
    // The peak cannot be reset: unchanged, the decoding stayed below it; a full-size frame would
    // have raised it by 1024 MiB.
    const double peakRise = MiB(after.PeakPagefileUsage) - MiB(before.PeakPagefileUsage);
    std::printf("%-58s private memory %.0f MiB before; the run's peak %.0f MiB before, %.0f MiB after\n", "",
                MiB(before.PagefileUsage), MiB(before.PeakPagefileUsage), MiB(after.PeakPagefileUsage));
    if (target > 0) {
        std::printf("%-58s no full-size frame: the peak rose %.0f MiB (< 512)   %s\n", "", peakRise,
                    peakRise < 512 ? "met" : "NOT MET");
    }
    ::DeleteFileW(path.c_str());
}

void Run(const std::wstring& folder, HWND preview, int runs) {
    std::printf("%-58s %8s %8s %8s   target\n", "milliseconds", "min", "median", "max");
    const Picture screen = MakeScreenshot(Scene::kDesktop, 3840, 2160);

    // A 3840 x 2160 JPEG, as a capture.
    const std::wstring jpeg = folder + L"\\capture-4k.jpg";
    WriteTiledJpeg(jpeg, screen, 3840, 2160, 90);
    std::printf("3840 x 2160 JPEG (desktop scene, quality 90): %llu bytes\n", (unsigned long long)FileSize(jpeg));
    Picture shown;
    const auto [click, wicClick] = TimeInTurn(
        runs,
        [&] {
            shown = LoadPictureFile(jpeg, kPreview);
            PaintPreview(preview, shown);
        },
        [&] {
            const Picture whole = LoadPictureFileWithWic(jpeg);
            PaintPreview(preview, whole);
        });
    PrintRow("click to preview, JPEG: LoadPictureFile for the box + paint", click, 25);
    PrintRow("  the former path: WIC whole picture + paint", wicClick);
    std::printf("%-58s median %.2fx, min %.2fx; the picture shown is %d x %d\n", "  new / former", click.median / wicClick.median,
                click.min / wicClick.min, shown.width(), shown.height());
    const auto [decode, wicDecode] = TimeInTurn(
        runs, [&] { LoadPictureFile(jpeg, kPreview); }, [&] { LoadPictureFileWithWic(jpeg); });
    PrintRow("  decode alone: LoadPictureFile for the box", decode);
    PrintRow("  decode alone: WIC whole picture", wicDecode);
    const auto [full, verify] = TimeInTurn(
        runs, [&] { LoadPictureFile(jpeg); }, [&] { VerifyJpegFile(jpeg, 3840, 2160); });
    PrintRow("  LoadPictureFile at full size", full);
    PrintRow("  VerifyJpegFile (a capture's read-back check)", verify);

    // The same screen as a 3840 x 2160 PNG.
    const std::wstring png = folder + L"\\capture-4k.png";
    WriteBytes(png, EncodePng(screen));
    std::printf("3840 x 2160 PNG (the same screen, EncodePng): %llu bytes\n", (unsigned long long)FileSize(png));
    const auto [pngClick, pngWicClick] = TimeInTurn(
        runs,
        [&] {
            shown = LoadPictureFile(png, kPreview);
            PaintPreview(preview, shown);
        },
        [&] {
            const Picture whole = LoadPictureFileWithWic(png);
            PaintPreview(preview, whole);
        });
    PrintRow("click to preview, PNG: LoadPictureFile for the box + paint", pngClick);
    PrintRow("  WIC whole picture + paint, for comparison", pngWicClick);
    std::printf("%-58s the picture shown is %d x %d\n", "", shown.width(), shown.height());

    // A 16384 x 16384 JPEG, the largest picture the program takes: at the capture's starting quality
    // (the target), and at 90, a heavier file.
    BenchHuge(folder + L"\\capture-16k.jpg", screen, 75, preview, runs, 500);
    BenchHuge(folder + L"\\capture-16k.jpg", screen, 90, preview, runs, 0);
}

void RemoveFolder(const std::wstring& folder) {
    for (const wchar_t* name : {L"\\capture-4k.jpg", L"\\capture-4k.png", L"\\capture-16k.jpg"})
        ::DeleteFileW((folder + name).c_str());
    ::RemoveDirectoryW(folder.c_str());
}

}  // namespace
}  // namespace pixgrab::bench

int main(int argc, char** argv) {
    using namespace pixgrab;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring folder =
        std::wstring(temp, length) + L"pixgrab-preview-bench-" + std::to_wstring(::GetCurrentProcessId());
    if (!::CreateDirectoryW(folder.c_str(), nullptr)) return 1;
    int status = 0;
    try {
        // The main window's preview in miniature.
        UniqueWindow frame(::CreateWindowExW(0, L"STATIC", L"preview bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400,
                                             320, nullptr, nullptr, nullptr, nullptr));
        HWND preview = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 10, bench::kPreview.cx,
                                         bench::kPreview.cy, frame.get(), nullptr, nullptr, nullptr);
        if (!frame || !preview) ThrowLastError(L"Cannot create the bench windows");
        std::printf("preview_bench: %d runs per figure, new and former path in turn, after one warm-up run each\n\n",
                    runs);
        bench::Run(folder, preview, runs);
    } catch (const Error& error) {
        std::fprintf(stderr, "preview_bench: %s\n", NarrowUtf8(error.message()).c_str());
        status = 1;
    }
    bench::RemoveFolder(folder);
    return status;
}
