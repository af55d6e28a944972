#pragma once
// Loading a picture file (BMP, JPEG; PNG too) through the Windows Imaging Component.

#include <string>

#include "imaging/picture.h"

namespace pixgrab {

// Throws Error with a short, user-readable reason when the file is gone, empty, damaged, not an
// image, or too large to hold (checked before any pixel memory is taken).
Picture LoadPictureFile(const std::wstring& path);

// The same for an image held in memory (a PNG offered on the clipboard, say).
Picture LoadPictureBytes(const void* bytes, size_t size);

}  // namespace pixgrab
