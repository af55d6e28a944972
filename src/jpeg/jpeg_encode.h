#pragma once
// The libjpeg-turbo side of DIjpg: BMP rows in, JPEG bytes out to an open file.

#include <windows.h>

#include "bmp_source.h"
#include "dijpg.h"

namespace pixgrab::dijpg {

struct EncodeSettings {
    int quality = 75;  // already clamped to 1..100
    bool progressive = false;
};

// Encodes `source` into `destination`, which is open for writing and empty. Returns kDIJpgOk,
// kDIJpgEncodeFailed (libjpeg refused the image or ran out of memory) or
// kDIJpgCannotWriteDestination (a write to the file failed). Never throws.
DIJpgResult EncodeJpeg(const BmpSource& source, HANDLE destination, const EncodeSettings& settings) noexcept;

}  // namespace pixgrab::dijpg
