#pragma once
// One capture cycle per tick of the capture timer: take the clipboard's image, show it, write it
// under a fresh date-and-time name, and only then empty the clipboard and refresh the list.
// Its collaborators are interfaces so the order and the failure paths can be tested with fakes.

#include <windows.h>

#include <string>

#include "imaging/picture.h"

namespace pixgrab {

enum class OutputFormat { Bmp, Jpeg };

struct FormatChoice {
    OutputFormat format = OutputFormat::Jpeg;
    int quality = 75;     // calidad, 0 to 100
    int progressive = 0;  // progresivo's check state, passed on unchanged
};

class CaptureClipboard {
public:
    enum class Status { NoImage, Busy, Taken };
    struct Reading {
        Status status = Status::NoImage;
        Picture picture;     // when Taken
        DWORD sequence = 0;  // the clipboard's sequence number when it was read
    };
    virtual ~CaptureClipboard() = default;
    // Busy when another program holds the clipboard open. Throws Error when an image is there
    // but cannot be read.
    virtual Reading Take() = 0;
    // Empties the clipboard, unless something new was put there since `sequence`.
    virtual void EmptyIfUnchanged(DWORD sequence) = 0;
};

class CaptureClock {
public:
    virtual ~CaptureClock() = default;
    virtual SYSTEMTIME Now() = 0;  // local time, read once per capture
};

class CaptureWriter {
public:
    virtual ~CaptureWriter() = default;
    // Writes the picture at the path in the chosen format; throws Error on any failure.
    virtual void Write(const Picture& picture, const std::wstring& path, const FormatChoice& format) = 0;
};

class CaptureFiles {
public:
    virtual ~CaptureFiles() = default;
    virtual bool Exists(const std::wstring& path) = 0;
    // Creates the folder and its parents when missing; throws Error when it cannot.
    virtual void EnsureFolder(const std::wstring& folder) = 0;
};

// The main window as the capture cycle sees it.
class CaptureView {
public:
    virtual ~CaptureView() = default;
    virtual std::wstring CaptureFolder() = 0;  // camino's text
    virtual FormatChoice Format() = 0;         // opbmp, calidad, progresivo
    virtual void ShowPicture(Picture picture) = 0;  // held by visor2, painted into visor
    virtual const Picture& HeldPicture() = 0;
    // A non-modal notice in the preview area; cleared again by the next successful capture.
    virtual void ShowCaptureFailure(const std::wstring& message) = 0;
    virtual void ClearCaptureFailure() = 0;
    virtual void RefreshList() = 0;  // limagenes
};

class CaptureCycle {
public:
    CaptureCycle(CaptureView& view, CaptureClipboard& clipboard, CaptureClock& clock, CaptureWriter& writer,
                 CaptureFiles& files);

    // One tick. Never throws; a tick that arrives while another is running (from a modal loop
    // inside it) returns at once.
    void Tick();

private:
    void Capture();
    std::wstring UniquePath(const std::wstring& folder, const SYSTEMTIME& when, const wchar_t* extension);
    void ReportFailure(const std::wstring& key, const std::wstring& message);

    CaptureView& view_;
    CaptureClipboard& clipboard_;
    CaptureClock& clock_;
    CaptureWriter& writer_;
    CaptureFiles& files_;
    bool running_ = false;
    std::wstring lastFailure_;  // key of the failure on show, empty when none
};

}  // namespace pixgrab
