/*
 * Builds the top-down 32-bit DIB section behind every Picture, only after the shared size rules
 * accept the size, and clears a hasAlpha flag when no pixel uses alpha.
 */
#include "imaging/picture.h"

#include <string>

#include "win32/errors.h"

namespace pixgrab {

// Stops at the first pixel with any alpha; only a scan that finds none clears the flag.
void DropEmptyAlpha(Picture& picture) noexcept {
    if (!picture.hasAlpha()) return;
    const uint32_t* pixel = picture.pixels();
    for (size_t i = 0, n = picture.pixelBytes() / 4; i < n; ++i) {
        if (pixel[i] >> 24) return;
    }
    picture.SetHasAlpha(false);
}

Picture Picture::Create(int width, int height) {
    // The size check comes first, so a huge or non-positive claim never reaches CreateDIBSection.
    if (JudgeImageSize(width, height) != ImageSizeVerdict::kFits) {
        throw Error(L"The image size " + std::to_wstring(width) + L" x " + std::to_wstring(height) +
                    L" is not supported");
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // A 32-bit DIB_RGB_COLORS bitmap has no palette, so no device context is needed. The pixel
    // memory belongs to the bitmap, so pixels_ stays valid only as long as bitmap_.
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        ThrowLastError(L"Not enough memory for an image of " + std::to_wstring(width) + L" x " +
                       std::to_wstring(height) + L" pixels");
    }
    Picture picture;
    picture.bitmap_.reset(bitmap);
    picture.pixels_ = static_cast<uint32_t*>(bits);
    picture.width_ = width;
    picture.height_ = height;
    return picture;
}

}  // namespace pixgrab
