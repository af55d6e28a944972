#pragma once
// The Windows Imaging Component (Wine's own under Wine) doing what the program now does itself:
// the baselines the image benches measure against, run on the same pixels in the same run.

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/picture.h"

namespace pixgrab::bench {

// The picture as a PNG by WIC's encoder with its default options (24-bit, or 32-bit with alpha),
// into memory.
std::vector<uint8_t> EncodePngWithWic(const Picture& picture);

// The loader the browser used before: the whole picture decoded by WIC, straight into a picture.
Picture LoadPictureFileWithWic(const std::wstring& path);

}  // namespace pixgrab::bench
