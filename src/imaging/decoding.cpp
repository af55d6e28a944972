/*
 * Decoders share fixed error texts, a size gate that goes by JudgeImageSize's verdict, and
 * PictureRows. PictureRows allocates the output picture already at its shrunk size and hands out a
 * sink that writes into it either directly or through a BoxShrinker that fills the same picture.
 */
#include "imaging/decoding.h"

#include <string>

#include "imaging/image_size.h"
#include "win32/errors.h"

namespace pixgrab {

void ThrowNotAnImage() { throw Error(L"The file is not an image or is damaged"); }

void ThrowNoMemoryToRead() { throw Error(L"Not enough memory to read the image"); }

// A zero size is reported as damage, not as a size problem; the too-large text quotes the claimed
// dimensions.
void CheckImageSize(int64_t width, int64_t height) {
    const ImageSizeVerdict verdict = JudgeImageSize(width, height);
    if (verdict == ImageSizeVerdict::kEmpty) ThrowNotAnImage();
    if (verdict == ImageSizeVerdict::kTooLarge) {
        throw Error(L"The image is too large to show (" + std::to_wstring(width) + L" x " + std::to_wstring(height) +
                    L" pixels)");
    }
}

PixelView ViewOf(Picture& picture) noexcept {
    return PixelView{picture.pixels(), static_cast<size_t>(picture.width()), picture.width(), picture.height()};
}

// With factor 1, ShrunkSide keeps the full size and no shrinker is made, so sink() returns
// direct_.
PictureRows::PictureRows(int width, int height, int factor, bool alpha)
    : picture_(Picture::Create(ShrunkSide(width, factor), ShrunkSide(height, factor))), direct_(ViewOf(picture_)) {
    if (factor > 1) shrinker_.emplace(width, height, factor, alpha, ViewOf(picture_));
}

// Moves the picture out; picture() and the sink refer to an emptied object afterwards.
Picture PictureRows::Take(bool hasAlpha) {
    picture_.SetHasAlpha(hasAlpha);
    return std::move(picture_);
}

}  // namespace pixgrab
