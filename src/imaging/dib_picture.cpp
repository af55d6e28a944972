/*
 * Turns clipboard bitmap bytes into a Picture. ReadDibLayout parses the header, Picture::Create
 * allocates only after the header is accepted, and ConvertDibPixels fills the rows and returns
 * whether alpha is kept. DibPictureBytes reads the same header to weigh the image without
 * allocating.
 */
#include "imaging/dib_picture.h"

#include <string>

#include "imaging/image_size.h"
#include "win32/errors.h"

namespace pixgrab {

Picture PictureFromDib(std::span<const uint8_t> bytes) {
    std::wstring reason;
    const std::optional<DibLayout> layout = ReadDibLayout(bytes, reason);
    if (!layout) throw Error(L"The clipboard's image cannot be read: " + reason);
    Picture picture = Picture::Create(layout->width, layout->height);
    // The picture's width is the stride because its rows are packed one after another.
    picture.SetHasAlpha(ConvertDibPixels(*layout, bytes, picture.pixels(), static_cast<size_t>(picture.width())));
    return picture;
}

size_t DibPictureBytes(std::span<const uint8_t> bytes) noexcept {
    std::wstring reason;
    const std::optional<DibLayout> layout = ReadDibLayout(bytes, reason);
    if (!layout) return 0;
    return static_cast<size_t>(ClaimedPixelBytes(layout->width, layout->height));
}

}  // namespace pixgrab
