#pragma once
// Image files read by the system's own decoders (the Windows Imaging Component), independent of the
// program's readers: to check a PNG the program wrote.

#include <string>

#include "support/pixels.h"

namespace pixgrab::testing {

// The whole file's first frame as 0xAARRGGBB pixels (alpha 0xFF where the file has none). Throws
// std::runtime_error when the system cannot read it.
Pixels DecodeWithWic(const std::string& fileBytes);

}  // namespace pixgrab::testing
