#pragma once
// A capture is given up from the clipboard only once it has been found to hold the picture: its
// encoding is decoded and compared before it is written, and the file read back after.

#include <cstdint>
#include <span>
#include <string>

#include "capture/capture_engine.h"
#include "imaging/picture.h"

namespace pixgrab {

// Throws Error when the encoded bytes do not decode, have other dimensions, or (for the lossless
// formats) any pixel differs from the picture's: a PNG keeps transparency, a BMP has it laid over
// white.
void VerifyEncoding(const Picture& picture, std::span<const uint8_t> bytes, OutputFormat format);

// The same for a file on disk.
void VerifyCaptureFile(const Picture& picture, const std::wstring& path, OutputFormat format);

}  // namespace pixgrab
