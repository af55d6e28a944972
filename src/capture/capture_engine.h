#pragma once
// The capture engine. A clipboard change (or the capture timer's tick, the safety net for changes
// nobody announced) asks it to look; each new picture is taken off the clipboard on a taker thread,
// shown in the preview, and queued for one writer thread, which encodes, writes, reads back and
// publishes the files in the order the pictures were copied. Results come back to the window's
// thread: the list, the notice band, and the clipboard emptied once its picture is safe. The
// window's thread never waits on the clipboard, the disk or an encoder.
//
// Every collaborator is an interface and every thread a TaskQueue, so tests can run the whole
// engine in one thread, step by step, with fakes.

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "imaging/picture.h"
#include "win32/task_queue.h"

namespace pixgrab {

enum class OutputFormat { Bmp, Jpeg, Png };

struct FormatChoice {
    OutputFormat format = OutputFormat::Jpeg;
    int quality = 75;     // calidad, 0 to 100
    int progressive = 0;  // progresivo's check state, passed on unchanged
};

// The system clipboard as the engine sees it. Take runs on the taker thread, the rest on the
// window's thread.
class CaptureClipboard {
public:
    enum class Status {
        NoImage,     // nothing to take: no picture, or nothing new since `seen`
        Busy,        // another program holds the clipboard open: try again later
        Private,     // its owner marked it as not for clipboard monitors: left alone
        Elsewhere,   // another running copy of the program took it
        OverBudget,  // taking it now would hold more pixels than allowed: it waits on the clipboard
        Taken,
    };
    struct Reading {
        Status status = Status::NoImage;
        DWORD sequence = 0;  // the clipboard's sequence number when it was read, whatever it held
        Picture picture;     // when Taken
    };
    virtual ~CaptureClipboard() = default;
    virtual DWORD Sequence() = 0;
    // Takes a copy of the clipboard's picture unless the clipboard still holds sequence `seen`, or
    // the picture would need more than `budgetBytes` of pixels. Throws Error when a picture is there
    // but cannot be read.
    virtual Reading Take(DWORD seen, size_t budgetBytes) = 0;
    // Empties the clipboard, unless something new was put there since `sequence`.
    virtual void EmptyIfUnchanged(DWORD sequence) = 0;
};

class CaptureClock {
public:
    virtual ~CaptureClock() = default;
    virtual SYSTEMTIME Now() = 0;              // local time, for the capture's name
    virtual uint64_t Milliseconds() = 0;       // a steady count, for telling copies apart
};

// A capture encoded in its format, checked to hold the picture, ready to be written.
struct EncodedCapture {
    std::vector<uint8_t> bytes;
    const wchar_t* extension = L".jpg";  // with its dot
};

// Where captures go; runs on the writer thread.
class CaptureStore {
public:
    virtual ~CaptureStore() = default;
    // Encodes and checks that the encoding decodes to the picture. Throws Error.
    virtual EncodedCapture Encode(const Picture& picture, const FormatChoice& format) = 0;
    // Writes the capture into `folder` (made when missing) under its date-and-time name, numbered
    // " (2)", " (3)", ... when the name is taken, complete and read back before it appears under
    // that name; never replaces a file. Returns the path. Throws Error.
    virtual std::wstring Publish(const EncodedCapture& capture, const std::wstring& folder, const SYSTEMTIME& when) = 0;
};

// The main window as the engine sees it; called on the window's thread only.
class CaptureView {
public:
    virtual ~CaptureView() = default;
    virtual std::wstring CaptureFolder() = 0;  // camino's text
    virtual FormatChoice Format() = 0;         // opbmp, calidad, progresivo
    // The newest capture, shrunk for the preview.
    virtual void ShowPicture(std::shared_ptr<const Picture> preview) = 0;
    // A non-modal notice; cleared again by the next capture that is saved.
    virtual void ShowCaptureFailure(const std::wstring& message) = 0;
    virtual void ClearCaptureFailure() = 0;
    virtual void AddToList(const std::wstring& path) = 0;  // limagenes
};

struct CaptureLimits {
    // Pixels (and encoded bytes) taken but not yet saved may hold at most this much memory.
    size_t budgetBytes = size_t{1} << 30;
    // A picture identical to the one taken just before, within this time, is the same copy written
    // to the clipboard again (another format added, or the picture rewritten), not a new capture.
    uint64_t sameCopyMilliseconds = 2000;
    // The preview is made no larger than this.
    int previewSide = 1024;
};

// A gigabyte, or a quarter of the machine's memory when that is less.
CaptureLimits SystemCaptureLimits();

class CaptureEngine {
public:
    struct Threads {
        TaskQueue& taker;
        TaskQueue& writer;
        TaskQueue& window;
    };
    CaptureEngine(CaptureView& view, CaptureClipboard& clipboard, CaptureClock& clock, CaptureStore& store,
                  Threads threads, CaptureLimits limits = {});
    CaptureEngine(const CaptureEngine&) = delete;
    CaptureEngine& operator=(const CaptureEngine&) = delete;

    // Window's thread. The clipboard changed: take what is new. Never waits.
    void Look();
    // Window's thread. The capture timer's tick: look, and try again to save what is kept.
    void Tick();
    // Nothing is being taken and nothing taken is waiting to be saved.
    bool Idle() const noexcept;
    // Saving stopped at a failure that persists (an unwritable folder, a full disk, no encoder).
    bool Stuck() const noexcept { return stuck_.load(); }
    size_t heldBytes() const noexcept { return heldBytes_.load(); }

private:
    struct Job {
        DWORD sequence = 0;
        SYSTEMTIME when{};
        FormatChoice format;
        std::shared_ptr<const Picture> picture;  // until encoded
        std::optional<EncodedCapture> encoded;
        size_t heldBytes = 0;
        bool failed = false;  // tried and kept: a retry encodes in the format chosen since
    };
    // What the window showed at its last look: where captures go, and how they are encoded.
    struct Settings {
        std::wstring folder;
        FormatChoice format;
    };
    struct Fingerprint {
        int width = 0;
        int height = 0;
        bool hasAlpha = false;
        uint64_t hash = 0;
        uint64_t takenAt = 0;
        DWORD sequence = 0;  // the newest clipboard number this picture was seen under
        bool operator==(const Fingerprint& other) const noexcept {
            return width == other.width && height == other.height && hasAlpha == other.hasAlpha && hash == other.hash;
        }
    };

    // Taker thread.
    void TakeNow(FormatChoice format);
    std::shared_ptr<const Picture> PreviewOf(const std::shared_ptr<const Picture>& picture) const;
    // Writer thread.
    void Enqueue(Job job);
    void SaveQueued();
    bool SaveFront();
    void Release(Job& job);
    // Window's thread.
    void OnSaved(const std::wstring& path, DWORD sequence);
    void ReportFailure(const std::wstring& key, const std::wstring& message);
    void PostFailure(const std::wstring& key, const std::wstring& message);
    void SetSettings(Settings settings);
    Settings CurrentSettings() const;

    CaptureView& view_;
    CaptureClipboard& clipboard_;
    CaptureClock& clock_;
    CaptureStore& store_;
    Threads threads_;
    CaptureLimits limits_;

    // Shared between the threads.
    std::atomic<bool> lookPending_{false};
    // The clipboard's sequence number as the taker last settled it (taken, empty, private...): a look
    // while it has not changed has nothing to do and wakes no thread.
    std::atomic<DWORD> settledSequence_{0};
    std::atomic<int> takesUnderWay_{0};
    std::atomic<int> jobsWaiting_{0};
    std::atomic<size_t> heldBytes_{0};
    std::atomic<bool> stuck_{false};
    mutable std::mutex settingsMutex_;
    Settings settings_;

    // Taker thread only.
    DWORD lastSequence_ = 0;
    std::optional<Fingerprint> lastTaken_;
    // Writer thread only.
    std::deque<Job> queue_;
    // Window's thread only.
    std::wstring shownFailure_;  // key of the failure on show, empty when none
};

}  // namespace pixgrab
