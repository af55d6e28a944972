// What the capture engine promises, measured on the running program fed through the real
// clipboard by this program:
//   - latency: from SetClipboardData to the verified file under its name, beside the writer's own
//     time for the same picture (encode, check, write, read back, name) measured in this process;
//   - the window's answer time (a WM_NULL round trip) while a large capture is taken and saved;
//   - a burst of 20 pictures copied back to back: all saved, and at what rate beside the writer
//     alone.
//
//   capture_bench.exe [runs]     (default 7 runs per latency figure)
//
// The program runs from a private copy under %TEMP% with its default capture folder, all deleted at
// the end; the stored capture folder setting is put back as it was.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/main_ids.h"
#include "answer_watch.h"
#include "bench_timing.h"
#include "app/main_window.h"
#include "capture/capture_file_store.h"
#include "capture/clipboard_claim.h"
#include "support/clipboard.h"
#include "support/dib.h"
#include "support/files.h"
#include "support/program.h"
#include "support/setting_guard.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "support/wait.h"
#include "support/window_probes.h"
#include "win32/errors.h"
#include "win32/text.h"

namespace pixgrab {
namespace {

using namespace std::chrono_literals;

constexpr wchar_t kBareClass[] = L"VexaPixgrabBareWindow";

using bench::AnswerWatch;
using bench::NowMs;
using bench::Summary;
using Figures = bench::Timing;

void Row(const std::string& what, const Figures& f, const std::string& unit, const std::string& target = "") {
    std::printf("%-52s %9.2f %9.2f %9.2f %s  %s\n", what.c_str(), f.min, f.median, f.max, unit.c_str(), target.c_str());
}

std::string Verdict(const std::string& target, bool met) { return target + (met ? "  met" : "  NOT MET"); }

// The running program with a fresh capture folder, fed as another program feeds it.
class Program {
public:
    Program() {
        setting_.Clear();
        testing::EmptyClipboardForTest();
        program_ = std::make_unique<testing::RunningProgram>(copy_.exe());
        main_ = program_->WaitForWindow(MainWindow::kClassName);
        if (!main_) throw Error(L"The program's window did not appear");
    }
    HWND main() const { return main_; }
    std::wstring folder() const { return copy_.defaultCaptureFolder(); }
    size_t Saved() const {
        return testing::FilesIn(folder(), L"*.jpg").size() + testing::FilesIn(folder(), L"*.bmp").size();
    }
    void Choose(OutputFormat format) {
        HWND option = testing::FindControl(main_, format == OutputFormat::Bmp ? ids::bmpOption : ids::jpegOption);
        ::SendMessageW(option, BM_CLICK, 0, 0);
    }

private:
    testing::SettingGuard setting_;
    testing::ProgramCopy copy_;
    std::unique_ptr<testing::RunningProgram> program_;
    HWND main_ = nullptr;
};

// Puts a prepared CF_DIB on the clipboard, as a program that copies a screenshot does. Returns
// the moment it was there for others (the clipboard closed); `setMs` gets what SetClipboardData
// and CloseClipboard cost the copying program itself (under Wine they hand the bytes to the server).
double PutAndTime(UniqueGlobal dib, double* setMs = nullptr) {
    if (!testing::WaitUntil([] { return ::OpenClipboard(nullptr) != FALSE; }, 5s, 1ms))
        throw Error(L"The clipboard stayed busy");
    ::EmptyClipboard();
    const double start = NowMs();
    if (::SetClipboardData(CF_DIB, dib.get())) dib.release();
    ::CloseClipboard();
    const double there = NowMs();
    if (setMs) *setMs = there - start;
    return there;
}

// The writer's own work for one picture, in this process: what the engine's writer thread does.
double WriterAloneMs(CaptureFileStore& store, const Picture& picture, OutputFormat format, const std::wstring& folder) {
    const SYSTEMTIME when{2026, 12, 0, 6, 14, 30, 5, 0};
    const double start = NowMs();
    store.Publish(store.Encode(picture, {format, 75, 0}), folder, when);
    return NowMs() - start;
}

void MeasureLatency(int runs) {
    std::printf("latency: from the picture on the clipboard to the verified file under its name, %d runs each\n", runs);
    std::printf("%-52s %9s %9s %9s\n", "", "min", "median", "max");
    CaptureFileStore store(testing::BinFolder() + L"\\DIjpg.dll");
    testing::TempFolder scratch(L"vpg-bench-writer");
    Program program;
    for (const SIZE size : {SIZE{1920, 1080}, SIZE{3840, 2160}}) {
        const Picture picture = testing::ScreenPicture(size.cx, size.cy);
        for (const OutputFormat format : {OutputFormat::Bmp, OutputFormat::Jpeg}) {
            program.Choose(format);
            std::vector<double> latency, alone, setting;
            for (int run = 0; run <= runs; ++run) {
                // Each picture differs in one pixel: a copy of the same picture would be the same capture.
                Picture copy = Picture::Create(size.cx, size.cy);
                std::memcpy(copy.pixels(), picture.pixels(), picture.pixelBytes());
                copy.row(0)[0] = static_cast<uint32_t>(run) * 0x010203u;
                const size_t before = program.Saved();
                UniqueGlobal dib = testing::DibOf(copy);
                double setMs = 0;
                const double handed = PutAndTime(std::move(dib), &setMs);
                if (!testing::WaitUntil([&] { return program.Saved() > before; }, 60s, 1ms))
                    throw Error(L"A capture was not saved");
                const double saved = NowMs();
                const double writer = WriterAloneMs(store, copy, format, scratch.path());
                if (run == 0) continue;  // warm-up: the encoder library loads
                latency.push_back(saved - handed);
                alone.push_back(writer);
                setting.push_back(setMs);
                ::Sleep(300);
            }
            const std::string name = std::to_string(size.cx) + "x" + std::to_string(size.cy) +
                                     (format == OutputFormat::Bmp ? " BMP" : " JPEG");
            const Figures l = Summary(latency), w = Summary(alone);
            char target[96];
            std::snprintf(target, sizeof target, "<= writer + 50 = %.1f ms", w.median + 50);
            Row(name + ": copy to file", l, "ms", Verdict(target, l.median <= w.median + 50));
            Row(name + ": the writer alone", w, "ms");
            Row(name + ": the copying program's SetClipboardData", Summary(setting), "ms");
        }
    }
}

void MeasureAnswers() {
    std::printf("\nwindow answer time: WM_NULL round trips every 5 ms while one capture is taken and saved\n");
    for (const int side : {0, 16384}) {
        Program program;
        program.Choose(OutputFormat::Jpeg);
        const int width = side == 0 ? 3840 : side, height = side == 0 ? 2160 : side;
        UniqueGlobal dib = testing::ScreenDib(width, height);
        if (!dib) {
            std::printf("%dx%d: no memory for the picture here\n", width, height);
            continue;
        }
        // A bare window in a process of its own, answering the same way: what the system alone costs
        // while it hands a picture this large from one program to another.
        testing::RunningProgram bare(testing::BinFolder() + L"\\bare_window.exe");
        HWND bareWindow = bare.WaitForWindow(kBareClass);
        if (!bareWindow) throw Error(L"The bare window did not appear");
        AnswerWatch watch(program.main());
        AnswerWatch baseline(bareWindow);
        const double handed = PutAndTime(std::move(dib));
        const bool saved = testing::WaitUntil([&] { return program.Saved() > 0; }, 300s, 5ms);
        const double took = NowMs() - handed;
        watch.Stop();
        baseline.Stop();
        const std::string name = std::to_string(width) + "x" + std::to_string(height) + " JPEG";
        // A capture that never came, or a window that stopped answering, is no answer time.
        const bool met = saved && watch.timeouts() == 0 && watch.worst() <= 100;
        std::printf("%-52s %s in %.1f s, %d answers (%d unanswered), worst %.1f ms   %s\n", name.c_str(),
                    saved ? "saved" : "NOT saved", took / 1000.0, watch.answers(), watch.timeouts(), watch.worst(),
                    Verdict("worst <= 100 ms", met).c_str());
        std::printf("%-52s worst %.1f ms\n", "  a bare window meanwhile (the system's own stalls)", baseline.worst());
    }
}

void MeasureBurst() {
    constexpr int kPictures = 20;
    std::printf("\nburst: %d pictures of 1920x1080 copied back to back (each as soon as the last was taken), BMP\n", kPictures);
    std::vector<Picture> pictures;
    for (int i = 0; i < kPictures; ++i) pictures.push_back(testing::SeededPicture(1920, 1080, static_cast<uint32_t>(i)));

    CaptureFileStore store(testing::BinFolder() + L"\\DIjpg.dll");
    testing::TempFolder scratch(L"vpg-bench-burst");
    WriterAloneMs(store, pictures[0], OutputFormat::Bmp, scratch.path());  // warm-up
    const double aloneStart = NowMs();
    for (const Picture& picture : pictures) WriterAloneMs(store, picture, OutputFormat::Bmp, scratch.path());
    const double aloneMs = NowMs() - aloneStart;

    Program program;
    program.Choose(OutputFormat::Bmp);
    std::vector<UniqueGlobal> dibs;
    for (const Picture& picture : pictures) dibs.push_back(testing::DibOf(picture));
    // The program says which clipboard content it took last, for its other running copies; the
    // next copy comes the moment it has taken the one before (the clipboard holds one picture).
    const ClipboardClaim claims;
    const double start = NowMs();
    double handover = 0;  // from the copy's start to the program having taken it, summed
    for (UniqueGlobal& dib : dibs) {
        const double copying = NowMs();
        PutAndTime(std::move(dib));
        const DWORD sequence = ::GetClipboardSequenceNumber();
        testing::WaitUntil([&] { return claims.LastClaimed() == sequence; }, 5s, 1ms);
        handover += NowMs() - copying;
    }
    const bool all = testing::WaitUntil([&] { return program.Saved() >= kPictures; }, 120s, 2ms);
    const double burstMs = NowMs() - start;
    const double rate = kPictures * 1000.0 / burstMs, aloneRate = kPictures * 1000.0 / aloneMs;
    std::printf("%-52s %zu of %d saved in %.0f ms: %.1f per second\n", "program, copied back to back", program.Saved(),
                kPictures, burstMs, rate);
    std::printf("%-52s %.0f ms: %.1f per second\n", "the writer alone, one after another", aloneMs, aloneRate);
    std::printf("%-52s %.0f ms: %.1f per second\n", "the clipboard alone: copy, then taken by the program", handover,
                kPictures * 1000.0 / handover);
    std::printf("%-52s %.2fx   %s\n", "program / writer alone", rate / aloneRate,
                Verdict("all saved, >= 0.8x", all && rate >= 0.8 * aloneRate).c_str());
}

}  // namespace
}  // namespace pixgrab

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    try {
        std::printf("capture_bench: the capture engine in the running program\n\n");
        pixgrab::MeasureLatency(runs);
        pixgrab::MeasureAnswers();
        pixgrab::MeasureBurst();
    } catch (const pixgrab::Error& error) {
        std::printf("capture_bench failed: %s\n", pixgrab::NarrowUtf8(error.message()).c_str());
        return 1;
    }
    return 0;
}
