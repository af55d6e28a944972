#include "capture/clipboard_reader.h"

#include "win32/clipboard.h"
#include "win32/errors.h"
#include "imaging/image_loader.h"

namespace pixgrab {
namespace {

// The system converts any bitmap form to 32 bits per pixel for us, whatever depth it was put in.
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
    int lines = ::GetDIBits(dc.get(), bitmap, 0, static_cast<UINT>(picture.height()), picture.pixels(), &info,
                            DIB_RGB_COLORS);
    if (lines != picture.height()) ThrowLastError(L"The clipboard's image cannot be read");
    // Only colour is kept: an alpha byte from the source would mean nothing in a BMP or a JPEG.
    const size_t count = static_cast<size_t>(picture.width()) * static_cast<size_t>(picture.height());
    uint32_t* pixels = picture.pixels();
    for (size_t i = 0; i < count; ++i) pixels[i] &= 0x00FFFFFFu;
    return picture;
}

// Screenshots from Linux tools, and images copied from some programs, come only as PNG.
UINT PngFormat() {
    static const UINT format = ::RegisterClipboardFormatW(L"PNG");
    return format;
}

Picture CopyPng(HANDLE data) {
    GlobalLockScope<const BYTE> bytes(data);
    if (!bytes.get()) ThrowLastError(L"The clipboard's image cannot be read");
    return LoadPictureBytes(bytes.get(), bytes.size());
}

}  // namespace

bool ClipboardHasImage() { return ClipboardHasBitmap() || (PngFormat() && ::IsClipboardFormatAvailable(PngFormat())); }

bool ClipboardHasBitmap() {
    return ::IsClipboardFormatAvailable(CF_BITMAP) || ::IsClipboardFormatAvailable(CF_DIB) ||
           ::IsClipboardFormatAvailable(CF_DIBV5);
}

CaptureClipboard::Reading ClipboardReader::Take() {
    Reading reading;
    if (!ClipboardHasImage()) return reading;

    OpenedClipboard clipboard(owner_);
    if (!clipboard) {
        reading.status = Status::Busy;
        return reading;
    }
    // Read while the clipboard is open, so nothing can change between the number and the data.
    reading.sequence = ::GetClipboardSequenceNumber();
    if (HBITMAP bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP))) {
        reading.picture = CopyBitmap(bitmap);
    } else if (HANDLE png = PngFormat() ? ::GetClipboardData(PngFormat()) : nullptr) {
        reading.picture = CopyPng(png);
    } else {
        // Gone between the question and the opening: nothing to take this time.
        return reading;
    }
    reading.status = Status::Taken;
    return reading;
}

void ClipboardReader::EmptyIfUnchanged(DWORD sequence) {
    // The image is already saved; if the clipboard cannot be had now, the worst is a second copy
    // at the next tick, so try briefly rather than give up at once.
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
