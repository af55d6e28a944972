#pragma once
// Loading a picture from a JPEG, PNG or BMP file, or from such bytes in memory (a PNG offered on
// the clipboard), told apart by their first bytes, not by a file's name. Plain computation on
// the calling thread: no COM, safe on any thread.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "imaging/picture.h"

namespace pixgrab {

enum class ImageFormat { kUnknown, kJpeg, kPng, kBmp };

ImageFormat SniffImageFormat(std::span<const uint8_t> bytes) noexcept;

// With fitWithin {0, 0} the picture at full size. With a box (both sides above zero), for a
// preview that stretches it to the box: a smaller picture that still covers the box, made while
// decoding without a full-size picture (JPEG at 1/2, 1/4 or 1/8 scale; PNG and BMP shrunk a row at
// a time by a whole factor). Throws Error with a short, user-readable reason: "The file was not
// found", "The file cannot be opened" (with the system's reason), "The file is empty", "The file
// is not an image or is damaged", "The image is too large to show (W x H pixels)" (checked before
// any pixel memory is taken), or a lack of memory.
Picture LoadPictureFile(const std::wstring& path, SIZE fitWithin = {0, 0});

// The same for an image held in memory; "The image is empty" for no bytes.
Picture LoadPictureBytes(const void* bytes, size_t size, SIZE fitWithin = {0, 0});

}  // namespace pixgrab
