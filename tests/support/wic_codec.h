#pragma once
// Image files made and read by the system's own codecs (the Windows Imaging Component),
// independent of the program's writers and readers.

#include <windows.h>

#include <string>

#include "imaging/picture.h"
#include "support/pixels.h"

namespace pixgrab::testing {

// The picture encoded as a whole file in the container, e.g. GUID_ContainerFormatJpeg or
// GUID_ContainerFormatPng. Throws std::runtime_error when the system's encoder is missing or fails.
std::string EncodeWithWic(const GUID& container, const Picture& picture);

// The whole file's first frame as 0xAARRGGBB pixels (alpha 0xFF where the file has none): to check
// a PNG the program wrote. Throws std::runtime_error when the system cannot read it.
Pixels DecodeWithWic(const std::string& fileBytes);

}  // namespace pixgrab::testing
