/*
 * Shrinks a picture by a whole factor while its rows stream in. The decoder writes each source row
 * into one reused buffer, and RowDone adds that row into running sums, one per destination column.
 * When a band of factor rows is complete, or the last source row arrives, Emit averages the sums
 * into one destination row and clears them. Rows must arrive top to bottom, one at a time, because
 * the sums hold only the current band.
 */
#include "imaging/box_shrink.h"

#include <algorithm>

namespace pixgrab {

int ShrinkFactorToCover(int width, int height, int boxWidth, int boxHeight) noexcept {
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return 1;
    // ShrunkSide(side, k) >= box exactly when side > k * (box - 1).
    const auto most = [](int side, int box) { return box == 1 ? side : (side - 1) / (box - 1); };
    // The smaller of the two per-side factors is used so that both sides still cover the box; for
    // example, 1000 x 800 into 100 x 100 gives min(999/99, 799/99) = min(10, 8) = 8. A picture
    // smaller than the box yields 0 here and is raised to 1.
    return std::max(1, std::min(most(width, boxWidth), most(height, boxHeight)));
}

// row_ holds one full source row; sums_ holds one accumulator per destination column.
BoxShrinker::BoxShrinker(int sourceWidth, int sourceHeight, int factor, bool alpha, PixelView destination)
    : sourceWidth_(sourceWidth),
      sourceHeight_(sourceHeight),
      factor_(factor),
      alpha_(alpha),
      destination_(destination),
      row_(static_cast<size_t>(sourceWidth)),
      sums_(static_cast<size_t>(ShrunkSide(sourceWidth, factor))) {}

// The row number is ignored and every row lands in the same buffer, so RowDone for one row must
// come before Row for the next.
uint32_t* BoxShrinker::Row(int) noexcept { return row_.data(); }

void BoxShrinker::RowDone(int y) noexcept {
    Add(row_.data());
    // The position within the current band, counted from 1. For example, with factor 3 and a
    // height of 8, y = 7 gives 2 and is the last row, so a partial band of two rows becomes
    // destination row 2.
    const int inBand = y % factor_ + 1;
    if (inBand == factor_ || y == sourceHeight_ - 1) Emit(y / factor_, inBand);
}

void BoxShrinker::Add(const uint32_t* row) noexcept {
    for (size_t column = 0; column < sums_.size(); ++column) {
        Sums& s = sums_[column];
        const int first = static_cast<int>(column) * factor_;
        // The last column's block is cut short at the source's right edge.
        const int end = std::min(first + factor_, sourceWidth_);
        for (int x = first; x < end; ++x) {
            const uint32_t p = row[x];
            const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            s.r += r, s.g += g, s.b += b;
            if (alpha_) {
                const uint32_t a = p >> 24;
                s.a += a, s.ra += r * a, s.ga += g * a, s.ba += b * a;
            }
        }
    }
}

void BoxShrinker::Emit(int destinationY, int rows) noexcept {
    uint32_t* out = destination_.row(destinationY);
    for (size_t column = 0; column < sums_.size(); ++column) {
        Sums& s = sums_[column];
        const int first = static_cast<int>(column) * factor_;
        // n counts the pixels the block really has: with width 10 and factor 4, the last column
        // starts at 8 and covers 2 columns times `rows`.
        const uint64_t n = static_cast<uint64_t>(std::min(factor_, sourceWidth_ - first)) * static_cast<uint64_t>(rows);
        // Adding half the count rounds to the nearest value instead of down.
        const auto average = [](uint64_t sum, uint64_t count) { return static_cast<uint32_t>((sum + count / 2) / count); };
        // Colours are divided by the summed alpha rather than by n. For example, an opaque red
        // pixel and a fully transparent blue one give red 255 and alpha (255 + 1) / 2 = 128.
        if (alpha_ && s.a != 0) {
            out[column] = average(s.a, n) << 24 | average(s.ra, s.a) << 16 | average(s.ga, s.a) << 8 | average(s.ba, s.a);
        } else {
            out[column] = average(s.r, n) << 16 | average(s.g, n) << 8 | average(s.b, n);
        }
        // The sums are cleared so the next band starts from zero.
        s = Sums{};
    }
}

}  // namespace pixgrab
