// Capture after capture through the real writers and the real file system: every image put on
// the clipboard ends up in exactly one file that holds its pixels, faults on the way lose nothing,
// no scratch file stays behind, and the process does not grow.
//
// PIXGRAB_SOAK_CYCLES sets the number of images (200 by default; `make soak` runs 1,000).

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "capture/capture_engine.h"
#include "capture/capture_file_store.h"
#include "support/files.h"
#include "support/stepped_queue.h"
#include "support/image_files.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"
#include "unit/private_temporary_folder.h"
#include "unit/process_figures.h"
#include "win32/text.h"

namespace pixgrab {
namespace {

using testing::FilesIn;
using testing::ProcessFigures;
using testing::TempFolder;

int ImagesToCapture() {
    const char* text = std::getenv("PIXGRAB_SOAK_CYCLES");
    const int count = text ? std::atoi(text) : 0;
    return count > 0 ? count : 200;
}

// What capture number `index` is: its size and the format chosen while it is on the clipboard.
// Mostly small pictures, some odd-sized medium ones, a few 1-pixel-thin ones, and now and then a
// large one; both formats for every kind.
struct Plan {
    int width;
    int height;
    OutputFormat format;
};

Plan PlanFor(int index) {
    std::mt19937 random(static_cast<unsigned>(index) * 2654435761u + 17u);
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // Neighbours alternate, and the large ones (every 50th) fall on both formats in turn.
    const OutputFormat format = (index + index / 50) % 2 == 0 ? OutputFormat::Bmp : OutputFormat::Jpeg;
    if (index % 50 == 10) {
        return (index / 100) % 2 == 0 ? Plan{4096, 4096, format} : Plan{3001, 2047, format};
    }
    if (index % 25 == 3) {
        static const Plan thin[] = {{1, 1, {}}, {1, 517, {}}, {633, 1, {}}, {2, 3, {}}, {4096, 1, {}}, {1, 4096, {}}};
        const Plan& shape = thin[(index / 25) % std::size(thin)];
        return {shape.width, shape.height, format};
    }
    if (index % 10 == 5) return {between(300, 1400) | 1, between(200, 1000) | 1, format};
    return {between(1, 200), between(1, 200), format};
}

// What a screenshot of a window holds: each capture is a part of one large screen-like picture,
// at an offset of its own so that no two captures hold the same pixels, with junk in the unused
// top byte as clipboard bitmaps have it.
constexpr int kScreenSide = 8192;

uint32_t CapturePixel(int index, int x, int y) {
    const int left = (index * 389) % (kScreenSide - 4096);
    const int top = (index * 211) % (kScreenSide - 4096);
    return testing::ScreenPixel(left + x, top + y, kScreenSide, kScreenSide);
}

Picture MakeCapture(int index) {
    const Plan plan = PlanFor(index);
    Picture picture = Picture::Create(plan.width, plan.height);
    for (int y = 0; y < plan.height; ++y) {
        uint32_t* row = picture.row(y);
        for (int x = 0; x < plan.width; ++x)
            row[x] = CapturePixel(index, x, y) | (static_cast<uint32_t>(x ^ y ^ index) << 24);
    }
    return picture;
}

// The clipboard as other programs fill it: one image at a time, each with a new sequence number.
class QueueClipboard : public CaptureClipboard {
public:
    void Put(int index) {
        waiting = index;
        ++sequence;
    }
    bool holds() const { return waiting >= 0; }

    DWORD Sequence() override { return sequence; }
    Reading Take(DWORD seen, size_t) override {
        Reading reading;
        reading.sequence = sequence;
        if (waiting < 0 || seen == sequence) return reading;
        reading.status = Status::Taken;
        reading.picture = MakeCapture(waiting);
        return reading;
    }
    void EmptyIfUnchanged(DWORD seen) override {
        if (seen != sequence) return;
        waiting = -1;
        ++sequence;
    }

    int waiting = -1;  // the capture on the clipboard, -1 when it is empty
    DWORD sequence = 0;
};

// Whole seconds that run on by 0, 1 or 2 at each capture: names repeat, as they do for real.
class SteppingClock : public CaptureClock {
public:
    SYSTEMTIME Now() override {
        FILETIME file{};
        ::SystemTimeToFileTime(&start_, &file);
        ULARGE_INTEGER moment{{file.dwLowDateTime, file.dwHighDateTime}};
        moment.QuadPart += static_cast<ULONGLONG>(seconds_) * 10'000'000ULL;
        seconds_ += std::uniform_int_distribution<int>(0, 2)(random_);
        const FILETIME later{moment.LowPart, moment.HighPart};
        SYSTEMTIME now{};
        ::FileTimeToSystemTime(&later, &now);
        return now;
    }
    uint64_t Milliseconds() override { return static_cast<uint64_t>(seconds_) * 1000; }

private:
    SYSTEMTIME start_{2026, 1, 0, 1, 0, 0, 0, 0};
    long long seconds_ = 0;
    std::mt19937 random_{7};
};

// The real store, noting what it saved; `duringNextWrite` runs inside the next write, before
// the file is made, as another program's copy would arrive then.
class RecordingStore : public CaptureStore {
public:
    explicit RecordingStore(std::wstring library) : real_(std::move(library)) {}
    EncodedCapture Encode(const Picture& picture, const FormatChoice& format) override {
        return real_.Encode(picture, format);
    }
    std::wstring Publish(const EncodedCapture& capture, const std::wstring& folder, const SYSTEMTIME& when) override {
        if (duringNextWrite) std::exchange(duringNextWrite, nullptr)();
        std::wstring path = real_.Publish(capture, folder, when);
        saved.push_back(path);
        return path;
    }
    std::function<void()> duringNextWrite;
    std::vector<std::wstring> saved;

private:
    CaptureFileStore real_;
};

class CountingView : public CaptureView {
public:
    explicit CountingView(std::wstring folder) : folder_(std::move(folder)) {}
    std::wstring CaptureFolder() override { return folder_; }
    FormatChoice Format() override { return format; }
    void ShowPicture(std::shared_ptr<const Picture> picture) override { shown_ = std::move(picture); }
    void ShowCaptureFailure(const std::wstring& message) override {
        failures.push_back(message);
        failureOnShow = true;
    }
    void ClearCaptureFailure() override { failureOnShow = false; }
    void AddToList(const std::wstring&) override { ++refreshes; }

    FormatChoice format;
    std::vector<std::wstring> failures;
    bool failureOnShow = false;
    int refreshes = 0;

private:
    std::wstring folder_;
    std::shared_ptr<const Picture> shown_;
};

// Squared differences between a decoded JPEG and the capture it was made from.
struct JpegError {
    double squares = 0;
    double samples = 0;
    double Psnr() const {
        return squares == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * samples / squares);
    }
};

JpegError ErrorAgainst(const testing::Pixels& image, int index) {
    JpegError error;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint32_t a = image.at(x, y);
            const uint32_t b = CapturePixel(index, x, y);
            for (int shift = 0; shift < 24; shift += 8) {
                const double d = static_cast<double>((a >> shift) & 0xFF) - static_cast<double>((b >> shift) & 0xFF);
                error.squares += d * d;
            }
        }
    }
    error.samples = 3.0 * image.width * image.height;
    return error;
}

// Each capture file against the picture that was on the clipboard: a BMP exactly; a JPEG of the
// right size, its error added up in `jpegs` and kept per file in `perFile`.
void ExpectHoldsCapture(const std::wstring& path, int index, JpegError& jpegs, std::vector<double>& perFile) {
    const Plan plan = PlanFor(index);
    SCOPED_TRACE(NarrowUtf8(path) + " holds capture " + std::to_string(index) + " (" + std::to_string(plan.width) +
                 " x " + std::to_string(plan.height) + ")");
    try {
        if (plan.format == OutputFormat::Bmp) {
            const testing::BmpFile bmp = testing::ReadBmpFile(path);
            ASSERT_EQ(bmp.image.width, plan.width);
            ASSERT_EQ(bmp.image.height, plan.height);
            const testing::Difference difference =
                testing::Compare(bmp.image, [&](int x, int y) { return CapturePixel(index, x, y); });
            EXPECT_EQ(difference.largest, 0);
        } else {
            const testing::JpegFile jpeg = testing::ReadJpegFile(path);
            ASSERT_EQ(jpeg.image.width, plan.width);
            ASSERT_EQ(jpeg.image.height, plan.height);
            const JpegError error = ErrorAgainst(jpeg.image, index);
            // A small crop of dense dots alone can fall below 30 dB at quality 75; a wrong or
            // damaged picture falls far lower.
            EXPECT_GE(error.Psnr(), 20.0);
            jpegs.squares += error.squares;
            jpegs.samples += error.samples;
            perFile.push_back(error.Psnr());
        }
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
}

TEST(CaptureLoad, EveryImageIsSavedOnceAndNothingGrows) {
    const int images = ImagesToCapture();
    TempFolder scratch;
    testing::PrivateTemporaryFolder temp(scratch / L"temp");
    const std::wstring folder = scratch / L"capturas\\2026";  // made by the first capture

    QueueClipboard clipboard;
    SteppingClock clock;
    RecordingStore writer(testing::BinFolder() + L"\\DIjpg.dll");
    CountingView view(folder);
    // The engine's three threads, run here one after the other at each tick.
    testing::SteppedQueue taker, writing, window;
    CaptureEngine engine(view, clipboard, clock, writer, {taker, writing, window});

    // After both formats and both large sizes have been through once, so the encoder library and
    // the imaging component are loaded and every buffer size has been asked for.
    const size_t kEarlySample = 64;
    std::optional<ProcessFigures> early;
    std::map<std::wstring, int> savedAs;  // path -> capture
    std::set<int> faulted;
    int next = 0, faults = 0, arrivals = 0;
    const DWORD started = ::GetTickCount();

    for (int tick = 0; savedAs.size() < static_cast<size_t>(images); ++tick) {
        ASSERT_LT(tick, 2 * images + 10) << "captures stopped being saved";
        if (!clipboard.holds() && next < images) clipboard.Put(next++);
        const int index = clipboard.waiting;
        view.format = {PlanFor(index).format, 75, index % 7 == 3 ? 1 : 0};

        // Now and then the scratch folder is gone while a JPEG is written.
        const bool fault = view.format.format == OutputFormat::Jpeg && index % 31 == 7 && faulted.insert(index).second;
        if (fault) {
            ASSERT_TRUE(temp.Remove()) << "a scratch file is left in " << NarrowUtf8(temp.path());
        }
        // Now and then a newer image arrives while one is written.
        const bool arrival = !fault && index % 23 == 11 && next < images;
        if (arrival) writer.duringNextWrite = [&] { clipboard.Put(next++); };

        const size_t savedBefore = writer.saved.size();
        engine.Tick();
        testing::Settle({&taker, &writing, &window});

        if (fault) {
            temp.Restore();
            ++faults;
            EXPECT_EQ(writer.saved.size(), savedBefore) << index;
            EXPECT_EQ(clipboard.waiting, index) << "a capture that was not written stays on the clipboard";
            EXPECT_TRUE(view.failureOnShow) << index;
            continue;
        }
        ASSERT_EQ(writer.saved.size(), savedBefore + 1) << "capture " << index << ": "
                                                        << (view.failures.empty() ? "" : NarrowUtf8(view.failures.back()));
        ASSERT_TRUE(savedAs.emplace(writer.saved.back(), index).second)
            << "two captures saved as " << NarrowUtf8(writer.saved.back());
        if (arrival) {
            ++arrivals;
            EXPECT_EQ(clipboard.waiting, next - 1) << "the image that arrived during the write was thrown away";
        } else {
            EXPECT_FALSE(clipboard.holds()) << index;
        }
        EXPECT_FALSE(view.failureOnShow) << index;
        if (savedAs.size() == kEarlySample) early = testing::MeasureProcess(::GetCurrentProcess());
    }
    const ProcessFigures last = testing::MeasureProcess(::GetCurrentProcess());
    std::printf("[ figures  ] %d captures (%d with a fault on the way, %d overtaken by a newer image) in %.1f s\n",
                images, faults, arrivals, (::GetTickCount() - started) / 1000.0);

    // One notice per fault, each gone with the next capture; the list refreshed once per file.
    EXPECT_EQ(view.failures.size(), static_cast<size_t>(faults));
    EXPECT_EQ(view.refreshes, images);

    // Exactly the saved files are in the folder, no scratch file anywhere.
    const std::vector<std::wstring> inFolder = FilesIn(folder);
    EXPECT_EQ(inFolder.size(), savedAs.size());
    EXPECT_TRUE(FilesIn(temp.path()).empty()) << NarrowUtf8(FilesIn(temp.path()).front());
    EXPECT_TRUE(FilesIn(folder, L"*.tmp").empty());
    size_t numbered = 0;
    JpegError jpegs;
    std::vector<double> perFile;
    for (const auto& [path, index] : savedAs) {
        numbered += path.find(L" (") != std::wstring::npos;
        ExpectHoldsCapture(path, index, jpegs, perFile);
    }
    std::printf("[ figures  ] %zu of them numbered because the name was taken\n", numbered);
    // Quality 75 on screen content: 30 dB over all the JPEG pixels and for the typical file.
    ASSERT_FALSE(perFile.empty());
    std::sort(perFile.begin(), perFile.end());
    const double median = perFile[perFile.size() / 2];
    std::printf("[ figures  ] JPEG PSNR over all files %.1f dB; per file lowest %.1f, median %.1f dB\n", jpegs.Psnr(),
                perFile.front(), median);
    EXPECT_GE(jpegs.Psnr(), 30.0);
    EXPECT_GE(median, 30.0);

    if (!early) {
        GTEST_SKIP() << "too few captures to compare the process before and after";
    }
    std::printf("[ figures  ] early: %s\n[ figures  ] last:  %s\n", testing::DescribeFigures(*early).c_str(),
                testing::DescribeFigures(last).c_str());
    // The Windows counters must not grow at all; memory and descriptors get some slack for the
    // allocator's and Wine's own caches.
    EXPECT_LE(last.gdiObjects, early->gdiObjects);
    EXPECT_LE(last.userObjects, early->userObjects);
    EXPECT_LE(last.handles, early->handles + 4);
    if (early->memoryKb >= 0 && last.memoryKb >= 0) {
        EXPECT_LE(last.memoryKb, early->memoryKb + 4 * 1024);
    }
    if (early->descriptors >= 0) {
        EXPECT_LE(last.descriptors, early->descriptors + 4);
    }
}

}  // namespace
}  // namespace pixgrab
