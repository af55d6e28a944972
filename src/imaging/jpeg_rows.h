#pragma once
// JPEG bytes to rows of 0x00RRGGBB pixels on libjpeg-turbo, at full size or at 1/2, 1/4 or 1/8 of
// each side (libjpeg-turbo's fast scaled decoding: the reduced inverse transform does the
// shrinking, so the full-size image is never made). No system calls, so this builds natively too
// (fuzz targets).
//
// libjpeg reports a fatal error by jumping back to the caller. Every function here that calls
// libjpeg sets the jump target itself and keeps nothing with a destructor alive between the two
// ends; a failure comes back as a value.

#include <cstdint>
#include <memory>
#include <span>

#include "imaging/pixel_rows.h"

namespace pixgrab {

struct JpegInfo {
    int width = 0;  // of the full image
    int height = 0;
};

enum class JpegFailure { kNone, kNotJpeg, kDamaged, kNoMemory };

// The largest of libjpeg-turbo's fast scale denominators (1, 2, 4, 8) whose picture still covers
// the box: a 3840 x 2160 image for a 305 x 238 box gives 8 (480 x 270). 1 for an empty box.
int JpegScaleToCover(int width, int height, int boxWidth, int boxHeight) noexcept;

// One JPEG held in memory, read in steps: the header, the scale, then the rows.
class JpegReader {
public:
    explicit JpegReader(std::span<const uint8_t> bytes);
    ~JpegReader();
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    // The markers up to the first scan: the full image's size. Nothing of the image's size is
    // allocated yet.
    bool ReadInfo(JpegInfo& info) noexcept;

    // Starts decoding at 1/denominator of each side and says the size the rows will have.
    bool Start(int denominator, int& width, int& height) noexcept;

    // Every row into `sink`, top row first, then the stream up to its end marker.
    bool ReadRows(RowSink& sink) noexcept;

    // Damage libjpeg worked around instead of failing: data cut short (the rest comes out grey),
    // corrupt entropy data, and the like. A preview can show such a picture; a check of a file
    // just written cannot accept it.
    long warnings() const noexcept;
    JpegFailure failure() const noexcept;

    struct Session;  // the library's state, in the .cpp: its callbacks reach it too

private:
    std::unique_ptr<Session> session_;
};

}  // namespace pixgrab
