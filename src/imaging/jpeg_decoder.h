#pragma once
// JPEG files into pictures, on libjpeg-turbo (linked into the program; DIjpg.dll keeps only the
// encoder): for the browser's preview, the clipboard, and the check of a JPEG capture just written.

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>

#include "imaging/picture.h"

namespace pixgrab {

// The picture a JPEG holds. With a box (both sides above zero), decoded at the smallest of 1/2,
// 1/4 and 1/8 of each side that still covers the box (3840 x 2160 for 305 x 238 gives 480 x 270),
// and shrunk further by a whole factor when even 1/8 is twice the box or more: the full-size
// picture is never made. A stream cut short or with corrupt data shows what libjpeg recovers.
// Throws Error: "The file is not an image or is damaged", "The image is too large to show
// (W x H pixels)" (checked before anything is allocated), or a lack of memory.
Picture DecodeJpeg(std::span<const uint8_t> bytes, SIZE fitWithin = {0, 0});

// Checks a JPEG just written: it is a JPEG of exactly the expected size, and the whole stream
// decodes to its end marker without damage. The decoding runs at 1/8 scale (it still reads every
// bit of the stream), so no second full-size frame is held. Throws Error with a short reason.
void VerifyJpeg(std::span<const uint8_t> bytes, int expectedWidth, int expectedHeight);

// The same for a file.
void VerifyJpegFile(const std::wstring& path, int expectedWidth, int expectedHeight);

}  // namespace pixgrab
