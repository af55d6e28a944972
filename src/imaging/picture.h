#pragma once
// A picture: a full-size image as a 32-bit top-down DIB section, the source of every save and
// every preview. Pixels are 0x00RRGGBB; a picture that carries transparency (hasAlpha) keeps its
// alpha, not premultiplied, in the top byte: 0xAARRGGBB.

#include <windows.h>

#include <cstdint>

#include "imaging/image_size.h"
#include "win32/handles.h"

namespace pixgrab {

class Picture {
public:
    Picture() = default;
    Picture(Picture&&) noexcept = default;
    Picture& operator=(Picture&&) noexcept = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // A black picture of the given size. Throws Error when the size is not positive, too large
    // to address, or the system cannot give the memory.
    static Picture Create(int width, int height);

    bool empty() const noexcept { return !bitmap_; }
    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    bool hasAlpha() const noexcept { return hasAlpha_; }
    // Says the top bytes are alpha. Without it they are zero, whatever a source put there.
    void SetHasAlpha(bool hasAlpha) noexcept { hasAlpha_ = hasAlpha; }
    size_t pixelBytes() const noexcept { return static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4; }
    HBITMAP bitmap() const noexcept { return bitmap_.get(); }

    // Row y (0 = top), width() pixels of 0x00RRGGBB.
    uint32_t* row(int y) noexcept { return pixels_ + static_cast<size_t>(y) * static_cast<size_t>(width_); }
    const uint32_t* row(int y) const noexcept {
        return pixels_ + static_cast<size_t>(y) * static_cast<size_t>(width_);
    }
    uint32_t* pixels() noexcept { return pixels_; }
    const uint32_t* pixels() const noexcept { return pixels_; }

    // Largest side and pixel count accepted (imaging/image_size.h): beyond these a picture is
    // refused before any allocation, so a damaged header cannot exhaust memory.
    static constexpr int kMaxSide = kMaxImageSide;
    static constexpr int64_t kMaxPixels = kMaxImagePixels;

private:
    UniqueBitmap bitmap_;
    uint32_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool hasAlpha_ = false;
};

// A picture whose alpha is zero everywhere is taken as opaque: some programs write no alpha but
// zeros. Its flag is cleared; the pixels' top bytes are zero already.
void DropEmptyAlpha(Picture& picture) noexcept;

// An opaque 0x00RRGGBB pixel for 0xAARRGGBB laid over white: what a format without transparency
// shows where the picture is transparent (rather than the colour hidden under it, often black).
inline uint32_t OverWhite(uint32_t pixel) noexcept {
    const uint32_t alpha = pixel >> 24;
    const uint32_t white = (255 - alpha) * 255;
    const auto channel = [&](int shift) { return (((pixel >> shift) & 0xFF) * alpha + white + 127) / 255; };
    return channel(16) << 16 | channel(8) << 8 | channel(0);
}

}  // namespace pixgrab
