#pragma once
// What the image decoders share: their short, user-readable error texts, the size check made
// before any pixel memory is taken, and the picture their rows go into, at full size or shrunk
// while the rows arrive.

#include <cstdint>
#include <optional>

#include "imaging/box_shrink.h"
#include "imaging/picture.h"
#include "imaging/pixel_rows.h"

namespace pixgrab {

[[noreturn]] void ThrowNotAnImage();        // "The file is not an image or is damaged"
[[noreturn]] void ThrowNoMemoryToRead();    // "Not enough memory to read the image"

// Refuses, as "too large to show", a size beyond what a picture may hold, and an empty one as
// damaged. Called with the size a header claims, before anything is allocated.
void CheckImageSize(int64_t width, int64_t height);

PixelView ViewOf(Picture& picture) noexcept;

// The picture for an image of width x height shrunk by `factor` (1: full size), and the sink
// through which a decoder fills it: straight into its rows, or through a box filter.
class PictureRows {
public:
    PictureRows(int width, int height, int factor, bool alpha);
    RowSink& sink() noexcept { return shrinker_ ? static_cast<RowSink&>(*shrinker_) : direct_; }
    Picture& picture() noexcept { return picture_; }
    Picture Take(bool hasAlpha);

private:
    Picture picture_;
    DirectRows direct_;
    std::optional<BoxShrinker> shrinker_;
};

}  // namespace pixgrab
