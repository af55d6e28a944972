#pragma once
// PNG bytes to rows of pixels and back, on libpng: the one place that sees libpng. Pixels are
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
#include <vector>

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
    const char* message() const noexcept;  // libpng's own words, for diagnostics

    struct Session;  // the library's state, in the .cpp: its callbacks reach it too

private:
    std::unique_ptr<Session> session_;
};

// How the writer compresses; the values are libpng's and zlib's own.
struct PngSettings {
    enum Filter : int { kNone = 0x08, kSub = 0x10, kUp = 0x20, kAverage = 0x40, kPaeth = 0x80, kAll = 0xF8 };
    enum Strategy : int { kDefault = 0, kFiltered = 1, kHuffmanOnly = 2, kRle = 3 };
    int level = 6;  // zlib's 0..9
    int filters = kAll;
    int strategy = kDefault;
};

// What the program writes captures with, chosen by measuring on screenshots (bench/png_bench.cpp).
PngSettings ScreenshotPngSettings() noexcept;

// The rows as a PNG appended to `out`: RGB, or RGBA when `alpha` (straight, as held), 8 bits a
// channel, not interlaced. False only when memory runs out.
bool EncodePngRows(const uint32_t* pixels, size_t stride, int width, int height, bool alpha,
                   const PngSettings& settings, std::vector<uint8_t>& out) noexcept;

}  // namespace pixgrab
