#include "capture/capture_engine.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "imaging/shrink.h"
#include "win32/errors.h"
#include "win32/paths.h"
#include "win32/text.h"

namespace pixgrab {
namespace {

// A quick fingerprint of the pixels, eight bytes at a time: enough to tell one screenshot from
// another, cheap next to copying the picture off the clipboard.
uint64_t HashPixels(const Picture& picture) noexcept {
    const auto* bytes = reinterpret_cast<const uint8_t*>(picture.pixels());
    const size_t size = picture.pixelBytes();
    uint64_t hash = 0x9E3779B97F4A7C15ull ^ size;
    size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 31;
    }
    for (; at < size; ++at) hash = (hash ^ bytes[at]) * 0x94D049BB133111EBull;
    return hash;
}

std::wstring FailureKey(const std::wstring& folder, const Error& error) {
    // Keyed without the file name, which changes every second while the same fault persists.
    return folder + L"|" + std::to_wstring(error.code()) + (error.code() == 0 ? error.message() : std::wstring());
}

}  // namespace

CaptureLimits SystemCaptureLimits() {
    CaptureLimits limits;
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof(memory);
    if (::GlobalMemoryStatusEx(&memory) && memory.ullTotalPhys / 4 < limits.budgetBytes)
        limits.budgetBytes = static_cast<size_t>(memory.ullTotalPhys / 4);
    return limits;
}

CaptureEngine::CaptureEngine(CaptureView& view, CaptureClipboard& clipboard, CaptureClock& clock, CaptureStore& store,
                             Threads threads, CaptureLimits limits)
    : view_(view), clipboard_(clipboard), clock_(clock), store_(store), threads_(threads), limits_(limits) {}

// ---- The window's thread ------------------------------------------------------------------------

void CaptureEngine::Look() {
    const FormatChoice format = view_.Format();
    SetSettings({view_.CaptureFolder(), format});
    if (clipboard_.Sequence() == settledSequence_) return;
    // One take waiting is enough: it reads whatever the clipboard holds when it runs.
    if (lookPending_.exchange(true)) return;
    ++takesUnderWay_;
    threads_.taker.Post([this, format] {
        lookPending_ = false;
        try {
            TakeNow(format);
        } catch (...) {
        }
        --takesUnderWay_;
    });
}

void CaptureEngine::Tick() {
    Look();
    if (stuck_) threads_.writer.Post([this] { SaveQueued(); });
}

bool CaptureEngine::Idle() const noexcept { return takesUnderWay_ == 0 && jobsWaiting_ == 0; }

void CaptureEngine::OnSaved(const std::wstring& path, DWORD sequence) {
    shownFailure_.clear();
    view_.ClearCaptureFailure();
    view_.AddToList(path);
    // Only now is the picture safe on disk; a newer one that arrived meanwhile stays.
    clipboard_.EmptyIfUnchanged(sequence);
}

void CaptureEngine::ReportFailure(const std::wstring& key, const std::wstring& message) {
    // The same failure again and again is shown once; it stays until a capture is saved.
    if (key == shownFailure_) return;
    shownFailure_ = key;
    view_.ShowCaptureFailure(message);
}

void CaptureEngine::PostFailure(const std::wstring& key, const std::wstring& message) {
    threads_.window.Post([this, key, message] { ReportFailure(key, message); });
}

void CaptureEngine::SetSettings(Settings settings) {
    std::lock_guard lock(settingsMutex_);
    settings_ = std::move(settings);
}

CaptureEngine::Settings CaptureEngine::CurrentSettings() const {
    std::lock_guard lock(settingsMutex_);
    return settings_;
}

// ---- The taker thread ---------------------------------------------------------------------------

void CaptureEngine::TakeNow(FormatChoice format) {
    const size_t held = heldBytes_;
    // Past the bound a picture waits on the clipboard for a later look; but with nothing held,
    // even a picture larger than the bound is taken, or it could never be saved.
    const size_t room = held == 0 ? SIZE_MAX : (held >= limits_.budgetBytes ? 0 : limits_.budgetBytes - held);
    CaptureClipboard::Reading reading;
    try {
        reading = clipboard_.Take(lastSequence_, room);
    } catch (const Error& error) {
        PostFailure(L"clipboard|" + error.message(), error.message());
        return;
    } catch (const std::bad_alloc&) {
        PostFailure(L"memory", L"Not enough memory to take the clipboard's image. It stays on the clipboard.");
        return;
    }
    using enum CaptureClipboard::Status;
    // Busy and over the bound are tried again; everything else is settled for this content.
    if (reading.status != Busy && reading.status != OverBudget) settledSequence_ = reading.sequence;
    if (reading.status == Private || reading.status == Elsewhere) lastSequence_ = reading.sequence;
    if (reading.status != Taken) return;
    lastSequence_ = reading.sequence;

    auto picture = std::make_shared<const Picture>(std::move(reading.picture));
    const Fingerprint print{picture->width(), picture->height(), picture->hasAlpha(), HashPixels(*picture),
                            clock_.Milliseconds()};
    if (lastTaken_ && *lastTaken_ == print && print.takenAt - lastTaken_->takenAt <= limits_.sameCopyMilliseconds) {
        // The same copy written again (another format added, or the picture rewritten): one file.
        // Whoever saves it empties the clipboard for the newer number too.
        lastTaken_->takenAt = print.takenAt;
        const DWORD earlier = lastTaken_->sequence, now = reading.sequence;
        lastTaken_->sequence = now;
        threads_.writer.Post([this, earlier, now] {
            for (Job& job : queue_) {
                if (job.sequence == earlier) {
                    job.sequence = now;
                    return;
                }
            }
            threads_.window.Post([this, now] { clipboard_.EmptyIfUnchanged(now); });
        });
        return;
    }
    lastTaken_ = print;
    lastTaken_->sequence = reading.sequence;

    Job job;
    job.sequence = reading.sequence;
    job.when = clock_.Now();
    job.format = format;
    job.heldBytes = picture->pixelBytes();
    job.picture = picture;
    heldBytes_ += job.heldBytes;
    ++jobsWaiting_;
    threads_.writer.Post([this, job = std::move(job)]() mutable { Enqueue(std::move(job)); });

    // The writer starts at once; the preview is made meanwhile.
    std::shared_ptr<const Picture> preview = PreviewOf(picture);
    threads_.window.Post([this, preview] { view_.ShowPicture(preview); });
}

std::shared_ptr<const Picture> CaptureEngine::PreviewOf(const std::shared_ptr<const Picture>& picture) const {
    const int side = limits_.previewSide;
    if (picture->width() <= side && picture->height() <= side && !picture->hasAlpha()) return picture;
    try {
        return std::make_shared<const Picture>(ShrinkToFit(*picture, side, side));
    } catch (...) {
        return picture;  // no memory for a small copy: the preview stretches the picture itself
    }
}

// ---- The writer thread --------------------------------------------------------------------------

void CaptureEngine::Enqueue(Job job) {
    queue_.push_back(std::move(job));
    SaveQueued();
}

void CaptureEngine::SaveQueued() {
    while (!queue_.empty()) {
        if (!SaveFront()) {
            stuck_ = true;
            return;
        }
    }
    stuck_ = false;
}

// In order: a capture that cannot be saved now holds back the later ones, so they are still saved
// in the order they were copied once the cause is gone.
bool CaptureEngine::SaveFront() {
    Job& job = queue_.front();
    const Settings now = CurrentSettings();
    const std::wstring& folder = now.folder;
    std::wstring path;
    try {
        if (!job.encoded) {
            // A picture kept after a failure is encoded as the window says now: choosing BMP saves
            // a capture that a missing JPEG encoder holds back.
            job.encoded = store_.Encode(*job.picture, job.failed ? now.format : job.format);
            // Finished work is kept: a retry writes these bytes again and never encodes twice.
            const size_t encoded = job.encoded->bytes.size();
            heldBytes_ += encoded;
            heldBytes_ -= job.heldBytes;
            job.heldBytes = encoded;
            job.picture.reset();
        }
        // An empty or relative setting would scatter captures over the root or working folder of
        // whatever drive the program was started from; it is a folder that cannot be used.
        if (!IsFullPath(folder)) {
            throw Error(L"The capture folder \"" + folder + L"\" is not a full folder path (such as C:\\Capturas).\n" +
                        L"The capture stays on the clipboard; choose a folder to save it.");
        }
        path = store_.Publish(*job.encoded, folder, job.when);
    } catch (const Error& error) {
        job.failed = true;
        PostFailure(FailureKey(folder, error),
                    L"The capture could not be saved in " + folder + L"\n" + error.message() +
                        L"\nIt is kept, and stays on the clipboard, until it can be saved.");
        return false;
    } catch (const std::bad_alloc&) {
        job.failed = true;
        PostFailure(L"memory", L"Not enough memory to save the capture. It is kept until it can be saved.");
        return false;
    } catch (const std::exception& error) {
        job.failed = true;
        PostFailure(WidenUtf8(error.what()), WidenUtf8(error.what()));
        return false;
    }
    const DWORD sequence = job.sequence;
    Release(job);
    queue_.pop_front();
    threads_.window.Post([this, path, sequence] { OnSaved(path, sequence); });
    --jobsWaiting_;
    return true;
}

void CaptureEngine::Release(Job& job) {
    heldBytes_ -= job.heldBytes;
    job.heldBytes = 0;
    job.picture.reset();
    job.encoded.reset();
}

}  // namespace pixgrab
