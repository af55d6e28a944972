#pragma once
// Shrinking by a whole factor while the rows arrive: each pixel of the result is the average of a
// factor x factor block of the source, so a preview never needs the full-size picture in memory.
// Pure work on memory (no system calls).

#include <cstdint>
#include <vector>

#include "imaging/pixel_rows.h"

namespace pixgrab {

// The largest whole factor that still leaves at least boxWidth x boxHeight pixels (1 when the
// picture is no larger than the box, or the box is empty).
int ShrinkFactorToCover(int width, int height, int boxWidth, int boxHeight) noexcept;

// A side of `side` pixels shrunk by `factor`: a partial block at the end still makes a pixel.
constexpr int ShrunkSide(int side, int factor) noexcept { return (side + factor - 1) / factor; }

// Takes the source rows in order and writes each row of `destination` (ShrunkSide of the source's
// sides) once its band of source rows is complete. With alpha, colours are weighted by their
// alpha, so the colour hidden under transparent pixels does not bleed into the average; a block
// that is wholly transparent keeps its plain average colour (which is what a 32-bit bitmap whose
// alpha turns out to be all zero, meaning opaque, needs).
class BoxShrinker final : public RowSink {
public:
    BoxShrinker(int sourceWidth, int sourceHeight, int factor, bool alpha, PixelView destination);

    uint32_t* Row(int y) noexcept override;
    void RowDone(int y) noexcept override;

private:
    void Add(const uint32_t* row) noexcept;
    void Emit(int destinationY, int rows) noexcept;

    struct Sums {
        uint64_t r = 0, g = 0, b = 0;                       // plain
        uint64_t a = 0, ra = 0, ga = 0, ba = 0;             // weighted by alpha
    };

    int sourceWidth_;
    int sourceHeight_;
    int factor_;
    bool alpha_;
    PixelView destination_;
    std::vector<uint32_t> row_;
    std::vector<Sums> sums_;
};

}  // namespace pixgrab
