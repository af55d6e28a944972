#pragma once
// Pictures as PNG: the capture writer's encoder, and the decoder for files and the clipboard.

#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

#include "imaging/picture.h"

namespace pixgrab {

// The picture as a PNG file's bytes: RGB for an opaque picture, RGBA when it has alpha (kept as
// it is). Lossless: decoding gives back exactly the picture's pixels. Compressed on one thread per
// processor (up to 8) for the length of the call (the calling thread is one of them); no COM, callable from
// any thread. Throws Error when memory runs out.
std::vector<uint8_t> EncodePng(const Picture& picture);

// The picture a PNG holds. With a box (both sides above zero), a smaller picture that still covers
// the box, shrunk by a whole factor while the rows are decoded, so the full-size picture is never
// held (an interlaced file is the exception: it is decoded whole first). Throws Error with a short
// reason: "The file is not an image or is damaged" (not a PNG, damaged, cut short), "The image is
// too large to show (W x H pixels)" (checked before anything is allocated), or a lack of memory.
Picture DecodePng(std::span<const uint8_t> bytes, SIZE fitWithin = {0, 0});

}  // namespace pixgrab
