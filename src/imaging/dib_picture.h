#pragma once
// A picture made from a device-independent bitmap's bytes, as copied off the clipboard.

#include <cstdint>
#include <span>

#include "imaging/dib_format.h"
#include "imaging/picture.h"

namespace pixgrab {

// Throws Error with a short reason when the bitmap is damaged, of an unsupported form, or too large
// to hold (checked before any pixel memory is taken).
Picture PictureFromDib(std::span<const uint8_t> bytes);

// The pixel bytes the picture would take, from the header alone; 0 when the header is no good.
size_t DibPictureBytes(std::span<const uint8_t> bytes) noexcept;

}  // namespace pixgrab
