#pragma once
// PNG bytes to rows of pixels, on libpng: the one place that sees libpng. Pixels come out as
// 0x00RRGGBB, or 0xAARRGGBB (straight alpha) with alpha, as pictures hold them. No system calls,
// so this builds natively too (fuzz targets).
//
// libpng reports a fatal error by jumping back to the caller. Every function here that calls libpng
// sets the jump target itself and keeps nothing with a destructor alive between the two ends, so
// nothing is skipped; a failure comes back as a value, never as an exception through libpng.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "imaging/pixel_rows.h"

namespace pixgrab {

struct PngInfo {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;  // an alpha channel or a transparent colour (tRNS)
    bool interlaced = false;
};

enum class PngFailure { kNone, kNotPng, kDamaged, kNoMemory };

// One PNG held in memory, read in two steps: the header, so the caller can refuse a size or make
// room, then the rows.
class PngReader {
public:
    explicit PngReader(std::span<const uint8_t> bytes);
    ~PngReader();
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    // The signature and the chunks up to the pixels. No row memory is taken yet, whatever size
    // the header claims.
    bool ReadInfo(PngInfo& info) noexcept;

    // Every row into `sink`, top row first, then the rest of the file up to its end (so a file cut
    // after its last row still fails). An interlaced image hands out each row once per pass, and
    // each pass fills in only its own pixels: the sink must keep its rows (DirectRows does).
    // RowDone comes in the last pass.
    bool ReadRows(RowSink& sink) noexcept;

    PngFailure failure() const noexcept;

    struct Session;  // the library's state, in the .cpp: its callbacks reach it too

private:
    std::unique_ptr<Session> session_;
};

}  // namespace pixgrab
