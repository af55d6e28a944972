#pragma once
// Captures saved as Windows bitmaps: 24 bits per pixel, bottom-up, uncompressed, as every
// viewer and the JPEG encoder library read them.

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/picture.h"

namespace pixgrab {

// The picture as the bytes of a BMP file. Transparency is laid over white. Throws Error when the
// picture is too large for the format or the memory cannot be had.
std::vector<uint8_t> EncodeBmp(const Picture& picture);

// Writes the picture as a BMP file at `path`, replacing any file there, and flushes it to disk.
// Throws Error (naming the path, with the system's message) on failure; a failed write leaves no
// file behind.
void WriteBmp(const Picture& picture, const std::wstring& path);

// The same file for a scratch copy that is read back at once and then deleted: not flushed, so it
// can stay in the system's cache, and written into the file already at `path` (as TempFile makes
// it) rather than re-creating it; any longer earlier contents are cut off.
void WriteScratchBmp(const Picture& picture, const std::wstring& path);

}  // namespace pixgrab
