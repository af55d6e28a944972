#pragma once
// Image files made by the system's own encoders (the Windows Imaging Component), independent of
// the program's writers: pictures in the formats the program reads but never writes.

#include <windows.h>

#include <string>

#include "imaging/picture.h"

namespace pixgrab::testing {

// The picture encoded as a whole file in the container, e.g. GUID_ContainerFormatJpeg or
// GUID_ContainerFormatPng. Throws std::runtime_error when the system's encoder is missing or fails.
std::string EncodeWithWic(const GUID& container, const Picture& picture);

}  // namespace pixgrab::testing
