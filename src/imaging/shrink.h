#pragma once
// Smaller copies of pictures, for previews: each pixel the average of the pixels it stands for, so
// fine lines and text do not break up the way a nearest-pixel copy breaks them.

#include "imaging/picture.h"

namespace pixgrab {

// The largest size with the picture's proportions that fits within maxWidth x maxHeight, never
// larger than the picture itself.
SIZE FitWithin(int width, int height, int maxWidth, int maxHeight) noexcept;

// An opaque copy of the picture shrunk to fit within maxWidth x maxHeight (transparency laid over
// white). Throws Error when the memory for the copy cannot be had.
Picture ShrinkToFit(const Picture& source, int maxWidth, int maxHeight);

}  // namespace pixgrab
