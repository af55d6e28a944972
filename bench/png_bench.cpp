// The PNG writer (EncodePng) against Wine's WIC PNG encoder on the same screenshot-like pixels in
// the same run, with the file sizes beside BMP and JPEG q75.
//
//   png_bench.exe [runs]        the writer's figures and targets (default 7 runs after a warm-up)
//   png_bench.exe sweep [runs]  the compression levels, filters and thread counts the writer's
//                               settings were chosen from (default 3 runs, the minimum shown)
//   png_bench.exe save FOLDER   the 1920x1080 pictures as PNG files, to look at

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>


#include "bench_timing.h"
#include "imaging/png_codec.h"
#include "imaging/png_writer.h"
#include "memory_jpeg.h"
#include "screen_scenes.h"
#include "wic_baseline.h"
#include "win32/errors.h"
#include "win32/handles.h"
#include "win32/text.h"

namespace pixgrab::bench {
namespace {

// The three scenes every mode walks, in this order; the sweep's column headings and its
// per-picture cells both follow it.
constexpr Scene kScenes[] = {Scene::kDesktop, Scene::kDocument, Scene::kPhoto};


// The size of an uncompressed 24-bit BMP: a 54-byte header plus rows padded up to a multiple of 4
// bytes. For example, width 1921 gives 5763 + 3 = 5766, masked down to 5764 bytes per row; 1920 x
// 1080 gives 5760 * 1080 + 54 = 6220854.
size_t BmpBytes(const Picture& picture) {
    const size_t stride = (static_cast<size_t>(picture.width()) * 3 + 3) & ~size_t{3};
    return 54 + stride * static_cast<size_t>(picture.height());
}

// Encodes with explicit settings rather than EncodePng's. The width is passed as the row stride,
// so rows are read packed one after another; a false return is reported as running out of memory.
std::vector<uint8_t> EncodeWith(const Picture& picture, const PngSettings& settings) {
    std::vector<uint8_t> out;
    if (!EncodePngRows(picture.pixels(), static_cast<size_t>(picture.width()), picture.width(), picture.height(),
                       picture.hasAlpha(), settings, out))
        throw Error(L"EncodePngRows ran out of memory");
    return out;
}

// Decodes the PNG and checks it against the source. Width and height are compared first, so the
// short-circuit keeps memcmp from reading a decoded picture of another size.
bool RoundTripsExactly(const Picture& picture, const std::vector<uint8_t>& png) {
    const Picture back = DecodePng(png);
    return back.width() == picture.width() && back.height() == picture.height() &&
           std::memcmp(back.pixels(), picture.pixels(), picture.pixelBytes()) == 0;
}

// Any filter other than none, sub or up is labelled paeth, and a thread count of zero or less
// prints as "one per processor".
std::string Describe(const PngSettings& s) {
    const char* filter = s.filter == PngFilter::kNone  ? "none"
                         : s.filter == PngFilter::kSub ? "sub"
                         : s.filter == PngFilter::kUp  ? "up"
                                                       : "paeth";
    const std::string threads = s.threads > 0 ? std::to_string(s.threads) : "one per processor";
    return "level " + std::to_string(s.level) + ", filter " + filter + ", threads " + threads;
}

// Columns are image, scene, label, then minimum, median and maximum milliseconds.
void PrintTiming(const char* image, const char* scene, const std::string& what, const Timing& t) {
    std::printf("%-10s %-9s %-46s %8.2f %8.2f %8.2f\n", image, scene, what.c_str(), t.min, t.median, t.max);
}

void BenchWriter(int width, int height, int runs) {
    char image[32];
    std::snprintf(image, sizeof image, "%dx%d", width, height);
    for (Scene scene : kScenes) {
        const Picture picture = MakeScreenshot(scene, width, height);
        std::vector<uint8_t> ours, wic;
        // Both encoders are timed in the same run, taking turns, so both meet the same machine
        // load; the last run's output stays in ours and wic for the sizes below.
        const auto [mine, theirs] = TimeInTurn(
            runs, [&] { ours = EncodePng(picture); }, [&] { wic = EncodePngWithWic(picture); });
        // Millions of bytes in the picture as 24-bit pixels, e.g. 1920 * 1080 * 3 / 1e6 = 6.22, so
        // MB/s is this divided by the median milliseconds, times 1000.
        const double megabytes = static_cast<double>(width) * height * 3 / 1e6;
        PrintTiming(image, SceneName(scene), "EncodePng, " + std::to_string(ours.size()) + " bytes", mine);
        PrintTiming("", "", "WIC PNG encoder, " + std::to_string(wic.size()) + " bytes", theirs);
        // Targets: at most half of WIC's median time, and no more bytes than WIC.
        const double time = mine.median / theirs.median, bytes = static_cast<double>(ours.size()) / wic.size();
        std::printf("%-20s time EncodePng / WIC: median %.2fx, min %.2fx   target <= 0.5x: %s\n", "", time,
                    mine.min / theirs.min, time <= 0.5 ? "met" : "NOT MET");
        std::printf("%-20s bytes EncodePng / WIC: %.3fx                  target <= 1.0x: %s\n", "", bytes,
                    bytes <= 1.0 ? "met" : "NOT MET");
        std::printf("%-20s EncodePng %.0f MB/s, WIC %.0f MB/s (24-bit pixels, median)%s\n", "",
                    megabytes / mine.median * 1000, megabytes / theirs.median * 1000,
                    RoundTripsExactly(picture, ours) ? "" : "   ROUND TRIP NOT EXACT");
        // The BMP and JPEG q75 sizes are printed beside the PNG as a percentage and as a ratio.
        const size_t bmp = BmpBytes(picture), jpeg = CompressInMemory(picture, 75);
        std::printf("%-20s beside: BMP %zu bytes (PNG is %.1f%%), JPEG q75 %zu bytes (PNG is %.1fx)\n", "", bmp,
                    100.0 * ours.size() / bmp, jpeg, static_cast<double>(ours.size()) / jpeg);
    }
}

void Sweep(int runs) {
    // One thread: what each level and filter gives by itself. Then the chosen filter on two threads.
    std::vector<PngSettings> candidates;
    // Four filters by nine levels give 36 one-thread rows; the next loop adds six two-thread rows,
    // 42 candidates in all.
    for (PngFilter filter : {PngFilter::kNone, PngFilter::kSub, PngFilter::kUp, PngFilter::kPaeth})
        for (int level = 1; level <= 9; ++level) candidates.push_back({level, filter, 1});
    for (int level = 4; level <= 9; ++level) candidates.push_back({level, PngFilter::kSub, 2});
    const int width = 1920, height = 1080;
    std::vector<Picture> pictures;
    // The pictures are made once, before any timing, so generating them is never counted in a row.
    for (Scene scene : kScenes) pictures.push_back(MakeScreenshot(scene, width, height));

    std::printf("%dx%d, the minimum of %d runs; bytes and ms per scene, then the sums\n", width, height, runs);
    std::printf("%-52s", "settings");
    for (Scene scene : kScenes) std::printf(" %10s %7s", SceneName(scene), "ms");
    std::printf(" %10s %7s\n", "all", "ms");
    // Prints each picture's byte size and its minimum milliseconds, then their sums. The size is
    // that of the last run's output.
    const auto row = [&](const std::string& name, const std::function<std::vector<uint8_t>(const Picture&)>& encode) {
        std::printf("%-52s", name.c_str());
        size_t totalBytes = 0;
        double totalMs = 0;
        for (const Picture& picture : pictures) {
            std::vector<uint8_t> png;
            const Timing t = TimeRuns(runs, [&] { png = encode(picture); });
            std::printf(" %10zu %7.1f", png.size(), t.min);
            totalBytes += png.size();
            totalMs += t.min;
        }
        std::printf(" %10zu %7.1f\n", totalBytes, totalMs);
    };
    // The WIC row comes first, so each candidate can be read against it.
    row("WIC PNG encoder (the baseline)", [](const Picture& p) { return EncodePngWithWic(p); });
    for (const PngSettings& settings : candidates)
        row(Describe(settings), [&](const Picture& p) { return EncodeWith(p, settings); });
}

void Save(const std::wstring& folder) {
    for (Scene scene : kScenes) {
        // Always 1920 x 1080 with EncodePng's own settings, written as <folder>\<scene name>.png.
        // CREATE_ALWAYS replaces any file of that name.
        const std::vector<uint8_t> png = EncodePng(MakeScreenshot(scene, 1920, 1080));
        const std::wstring path = folder + L"\\" + WidenUtf8(SceneName(scene)) + L".png";
        UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        if (!file || !::WriteFile(file.get(), png.data(), static_cast<DWORD>(png.size()), &written, nullptr))
            ThrowLastError(L"Cannot write " + path);
    }
}

}  // namespace
}  // namespace pixgrab::bench

int main(int argc, char** argv) {
    using namespace pixgrab;
    try {
        // "save" is taken only when a folder follows it.
        if (argc > 2 && std::strcmp(argv[1], "save") == 0) {
            bench::Save(WidenUtf8(argv[2]));
            return 0;
        }
        const bool sweep = argc > 1 && std::strcmp(argv[1], "sweep") == 0;
        const int runArgument = sweep ? 2 : 1;
        // The run count is the argument after the mode. atoi gives 0 for non-numbers, and the
        // result is raised to at least 1; defaults are 3 for sweep and 7 otherwise.
        const int runs = argc > runArgument ? std::max(1, std::atoi(argv[runArgument])) : (sweep ? 3 : 7);
        if (sweep) {
            bench::Sweep(runs);
            return 0;
        }
        std::printf("png_bench: EncodePng (%s) against WIC's PNG encoder, %d runs each in turn after one warm-up\n\n",
                    bench::Describe(ScreenshotPngSettings()).c_str(), runs);
        std::printf("%-10s %-9s %-46s %8s %8s %8s\n", "image", "scene", "milliseconds", "min", "median", "max");
        // Full HD first, then 4K, each over all three scenes.
        bench::BenchWriter(1920, 1080, runs);
        bench::BenchWriter(3840, 2160, runs);
        return 0;
    } catch (const Error& error) {
        std::fprintf(stderr, "png_bench: %s\n", NarrowUtf8(error.message()).c_str());
        return 1;
    }
}
