#pragma once
// The size rules every picture passes before any memory is taken for it, whoever claims the size:
// a bitmap's header, a PNG's or JPEG's header, the clipboard. Pure arithmetic on the claimed
// numbers, with no system calls, so the same rules are fuzzed natively.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace pixgrab {

// Largest side and pixel count a picture may have (a gigabyte of pixels at most).
inline constexpr int kMaxImageSide = 32768;
inline constexpr int64_t kMaxImagePixels = int64_t{16384} * 16384;

enum class ImageSizeVerdict { kFits, kEmpty, kTooLarge };

// kEmpty for a side that is not positive, kTooLarge beyond the limits above, else kFits. Any
// pair of numbers may be asked about, however large.
ImageSizeVerdict JudgeImageSize(int64_t width, int64_t height) noexcept;

// The bytes the pixels of a picture of the claimed size would take (4 a pixel), for weighing an
// image against a memory budget before it is read: 0 when a side is not positive (nothing to
// weigh: the reader refuses it), and at most SIZE_MAX however large the claim.
uint64_t ClaimedPixelBytes(int64_t width, int64_t height) noexcept;

struct ClaimedSize {
    int64_t width = 0;
    int64_t height = 0;
};

// The eight bytes every PNG file starts with.
inline constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The size in a PNG's header (its first chunk, IHDR), as the file claims it, without checking
// anything else; nothing when the bytes do not start like a PNG with its header.
std::optional<ClaimedSize> ReadPngClaimedSize(std::span<const uint8_t> bytes) noexcept;

}  // namespace pixgrab
