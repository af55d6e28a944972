#pragma once
// A capture is given up from the clipboard only once its file has been read back from the disk
// and found to hold the picture.

#include <string>

#include "capture/capture_cycle.h"
#include "imaging/picture.h"

namespace pixgrab {

// Throws Error when the file at `path` cannot be read back, does not decode, has other dimensions,
// or (for a BMP) any pixel differs from the picture.
void VerifyCaptureFile(const Picture& picture, const std::wstring& path, OutputFormat format);

}  // namespace pixgrab
