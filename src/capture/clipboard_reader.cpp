#include "capture/clipboard_reader.h"

#include <cstring>
#include <vector>

#include "imaging/dib_picture.h"
#include "imaging/image_loader.h"
#include "imaging/image_size.h"
#include "win32/clipboard.h"
#include "win32/errors.h"
#include "win32/handles.h"

namespace pixgrab {
namespace {

UINT RegisteredFormat(const wchar_t* name) { return ::RegisterClipboardFormatW(name); }

// Screenshots from Linux tools, and images copied from some programs, come only as PNG; it keeps
// transparency where a bitmap may not.
UINT PngFormat() {
    static const UINT format = RegisteredFormat(L"PNG");
    return format;
}

struct PrivacyFormats {
    UINT exclude = RegisteredFormat(L"ExcludeClipboardContentFromMonitorProcessing");
    UINT history = RegisteredFormat(L"CanIncludeInClipboardHistory");
    UINT viewerIgnore = RegisteredFormat(L"Clipboard Viewer Ignore");
};

const PrivacyFormats& Privacy() {
    static const PrivacyFormats formats;
    return formats;
}

bool Available(UINT format) { return format != 0 && ::IsClipboardFormatAvailable(format); }

// The bytes of one clipboard format, copied out, or empty when the format is not there.
std::vector<uint8_t> CopyData(UINT format) {
    HANDLE data = ::GetClipboardData(format);
    if (!data) return {};
    GlobalLockScope<const uint8_t> locked(data);
    if (!locked.get()) ThrowLastError(L"The clipboard's image cannot be read");
    return std::vector<uint8_t>(locked.get(), locked.get() + locked.size());
}

// What a PNG will take once decoded, from its header, to weigh it before it is decoded; 0 when
// it has no header (the decoder then refuses it).
uint64_t PngPixelBytes(std::span<const uint8_t> bytes) {
    const std::optional<ClaimedSize> size = ReadPngClaimedSize(bytes);
    return size ? ClaimedPixelBytes(size->width, size->height) : 0;
}

// The system converts a bitmap to 32 bits per pixel for us, whatever depth it was put in. Only
// for a clipboard that offers no DIB: the system makes one from any bitmap otherwise.
Picture CopyBitmap(HBITMAP bitmap) {
    BITMAP header{};
    if (::GetObjectW(bitmap, sizeof(header), &header) == 0) ThrowLastError(L"The clipboard's image cannot be read");
    Picture picture = Picture::Create(header.bmWidth, header.bmHeight < 0 ? -header.bmHeight : header.bmHeight);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width();
    info.bmiHeader.biHeight = -picture.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
    if (!dc) ThrowLastError(L"The clipboard's image cannot be read");
    const int lines = ::GetDIBits(dc.get(), bitmap, 0, static_cast<UINT>(picture.height()), picture.pixels(), &info,
                                  DIB_RGB_COLORS);
    if (lines != picture.height()) ThrowLastError(L"The clipboard's image cannot be read");
    uint32_t* pixels = picture.pixels();
    for (size_t i = 0, n = picture.pixelBytes() / 4; i < n; ++i) pixels[i] &= 0x00FFFFFFu;
    return picture;
}

// The picture's form that its program put first: the system makes the other bitmap forms from it on
// request, which for a screenshot costs as much again as reading it. The clipboard must be open.
UINT FirstPictureFormat() {
    for (UINT format = ::EnumClipboardFormats(0); format != 0; format = ::EnumClipboardFormats(format)) {
        if (format == CF_DIB || format == CF_DIBV5 || format == PngFormat()) return format;
    }
    return 0;
}

}  // namespace

// What was copied out while the clipboard was open.
struct ClipboardReader::Copied {
    enum class Kind { None, Png, Dib } kind = Kind::None;
    Picture picture;             // a bitmap, made straight from the clipboard's bytes in one pass
    std::vector<uint8_t> bytes;  // a PNG, decoded once the clipboard is closed
};


ClipboardReader::ClipboardReader(HWND owner)
    : owner_(owner),
      reader_(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {}

bool ClipboardHasBitmap() {
    return ::IsClipboardFormatAvailable(CF_BITMAP) || ::IsClipboardFormatAvailable(CF_DIB) ||
           ::IsClipboardFormatAvailable(CF_DIBV5);
}

bool ClipboardHasImage() { return ClipboardHasBitmap() || Available(PngFormat()); }

bool ClipboardIsPrivate() {
    const PrivacyFormats& formats = Privacy();
    if (Available(formats.exclude) || Available(formats.viewerIgnore)) return true;
    if (!Available(formats.history)) return false;
    // "May go into the clipboard history": a DWORD, and 0 says no.
    const std::vector<uint8_t> value = CopyData(formats.history);
    DWORD allowed = 1;
    if (value.size() >= sizeof(allowed)) std::memcpy(&allowed, value.data(), sizeof(allowed));
    return allowed == 0;
}

CaptureClipboard::Reading ClipboardReader::Take(DWORD seen, size_t budgetBytes) {
    Reading reading;
    reading.sequence = ::GetClipboardSequenceNumber();
    if (reading.sequence == seen || !ClipboardHasImage()) return reading;

    Copied copied;
    {
        // Opened with a window: some systems let a second opener in while another program holds the
        // clipboard open without one.
        OpenedClipboard clipboard(reader_.get());
        if (!clipboard) {
            reading.status = Status::Busy;
            return reading;
        }
        // Read while the clipboard is open, so nothing can change between the number and the data.
        reading.sequence = ::GetClipboardSequenceNumber();
        if (reading.sequence == seen) return reading;
        if (ClipboardIsPrivate()) {
            reading.status = Status::Private;
            return reading;
        }
        if (const UINT format = FirstPictureFormat()) {
            reading.status = CopyPicture(format, reading.sequence, budgetBytes, copied);
            if (reading.status != Status::Taken) return reading;
        }
        if (copied.kind == Copied::Kind::None) {
            // Only a device-dependent bitmap: the system converts it while the clipboard is open.
            HBITMAP bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
            if (!bitmap) return reading;  // gone between the question and the opening
            BITMAP header{};
            ::GetObjectW(bitmap, sizeof(header), &header);
            const int64_t height = header.bmHeight < 0 ? -int64_t{header.bmHeight} : header.bmHeight;
            reading.status = Admit(ClaimedPixelBytes(header.bmWidth, height), reading.sequence, budgetBytes);
            if (reading.status != Status::Taken) return reading;
            reading.picture = CopyBitmap(bitmap);
            reading.status = Status::Taken;
            return reading;
        }
    }
    // The clipboard is free again for everyone else; a PNG is decoded here.
    reading.picture = copied.kind == Copied::Kind::Png ? LoadPictureBytes(copied.bytes.data(), copied.bytes.size())
                                                       : std::move(copied.picture);
    DropEmptyAlpha(reading.picture);
    reading.status = Status::Taken;
    return reading;
}

CaptureClipboard::Status ClipboardReader::CopyPicture(UINT format, DWORD sequence, size_t budgetBytes,
                                                      Copied& copied) {
    HANDLE data = ::GetClipboardData(format);
    if (!data) return Status::NoImage;  // gone between the question and the opening
    GlobalLockScope<const uint8_t> locked(data);
    if (!locked.get()) ThrowLastError(L"The clipboard's image cannot be read");
    const std::span<const uint8_t> held(locked.get(), locked.size());
    const bool png = format == PngFormat();
    const Status status = Admit(png ? PngPixelBytes(held) : DibPictureBytes(held), sequence, budgetBytes);
    if (status != Status::Taken) return status;
    if (png) {
        copied.kind = Copied::Kind::Png;
        copied.bytes.assign(held.begin(), held.end());
    } else {
        copied.kind = Copied::Kind::Dib;
        copied.picture = PictureFromDib(held);
    }
    return Status::Taken;
}

CaptureClipboard::Status ClipboardReader::Admit(size_t pixelBytes, DWORD sequence, size_t budgetBytes) {
    if (pixelBytes > budgetBytes) return Status::OverBudget;
    return claim_.Claim(sequence) ? Status::Taken : Status::Elsewhere;
}

void ClipboardReader::EmptyIfUnchanged(DWORD sequence) {
    // The image is already saved; if the clipboard cannot be had now, the worst is a second copy
    // later, so try briefly rather than give up at once.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (::GetClipboardSequenceNumber() != sequence) return;
        OpenedClipboard clipboard(owner_);
        if (clipboard) {
            if (::GetClipboardSequenceNumber() == sequence) ::EmptyClipboard();
            return;
        }
        ::Sleep(20);
    }
}

}  // namespace pixgrab
