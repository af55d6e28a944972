#pragma once
// BMP files into pictures, through the pure bitmap reader (dib_format): any header version,
// palettes, colour masks, 16, 24 and 32 bits, top-down or bottom-up.

#include <windows.h>

#include <cstdint>
#include <span>

#include "imaging/picture.h"

namespace pixgrab {

// The picture a BMP file holds; with a box (both sides above zero), a smaller picture that still
// covers it, converted and shrunk a row at a time, so the full-size picture is never made. A
// 32-bit bitmap keeps its alpha when the header says it has one and some pixel uses it. Throws
// Error: "The file is not an image or is damaged", "The image is too large to show (W x H
// pixels)" (checked before anything is allocated), or a lack of memory.
Picture DecodeBmp(std::span<const uint8_t> bytes, SIZE fitWithin = {0, 0});

}  // namespace pixgrab
