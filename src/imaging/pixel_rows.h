#pragma once
// Rows of pixels in plain memory, the meeting point of the decoders and the pictures they fill.
// No system calls here, so decoders written against it also build natively (fuzz targets).

#include <cstddef>
#include <cstdint>

namespace pixgrab {

// A block of 0xAARRGGBB pixels someone else owns: `stride` pixels from one row to the next.
struct PixelView {
    uint32_t* pixels = nullptr;
    size_t stride = 0;
    int width = 0;
    int height = 0;

    uint32_t* row(int y) const noexcept { return pixels + static_cast<size_t>(y) * stride; }
};

// Where a decoder puts its rows, top row first: it fills Row(y) (width pixels) and then says
// RowDone(y). Neither may throw, as decoders call them between a C library's calls.
class RowSink {
public:
    virtual uint32_t* Row(int y) noexcept = 0;
    virtual void RowDone(int y) noexcept = 0;

protected:
    ~RowSink() = default;
};

// Rows decoded straight into their place in a view of the same size.
class DirectRows final : public RowSink {
public:
    explicit DirectRows(PixelView view) noexcept : view_(view) {}
    uint32_t* Row(int y) noexcept override { return view_.row(y); }
    void RowDone(int) noexcept override {}

private:
    PixelView view_;
};

}  // namespace pixgrab
