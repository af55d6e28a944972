/*
 * Builds bottom-up 32-bit CF_DIB blocks in movable global memory. NewDib allocates room for the
 * header and the pixels and writes the header from Dib32Header. DibOf then copies a Picture's rows
 * in, or ScreenDib computes each pixel in place. Both flip the rows, since a positive height means
 * the first stored row is the picture's bottom one.
 */
#include "support/dib.h"

#include <cstring>

#include "support/test_pictures.h"
#include "win32/errors.h"

namespace pixgrab::testing {
namespace {

// A movable block for a bottom-up 32-bit CF_DIB of the size, its header written and its rows left
// to fill; empty when the system has no memory for it.
UniqueGlobal NewDib(int width, int height) {
    // Four bytes per pixel and no row padding, since 32-bit rows are already multiples of 4 bytes:
    // 3×2 pixels take 24 bytes.
    const size_t pixelBytes = size_t{static_cast<size_t>(width)} * static_cast<size_t>(height) * 4;
    UniqueGlobal memory(::GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + pixelBytes));
    if (!memory) return memory;
    BITMAPINFOHEADER header = Dib32Header(width, height);
    header.biSizeImage = static_cast<DWORD>(pixelBytes);
    {
        GlobalLockScope<BYTE> data(memory.get());
        // Only the header is written here; the pixel bytes are left for the caller to fill.
        std::memcpy(data.get(), &header, sizeof header);
    }
    return memory;
}

}  // namespace

BITMAPINFOHEADER Dib32Header(int width, int height) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    return header;
}

UniqueGlobal DibOf(const Picture& picture) {
    UniqueGlobal memory = NewDib(picture.width(), picture.height());
    if (!memory) ThrowLastError(L"no memory for the picture's CF_DIB");
    {
        GlobalLockScope<BYTE> data(memory.get());
        BYTE* rows = data.get() + sizeof(BITMAPINFOHEADER);
        const size_t rowBytes = static_cast<size_t>(picture.width()) * 4;
        for (int y = 0; y < picture.height(); ++y) {
            // Picture row y lands in stored row height−1−y: with height 3, row 0 goes to offset 2
            // × rowBytes.
            std::memcpy(rows + static_cast<size_t>(picture.height() - 1 - y) * rowBytes, picture.row(y), rowBytes);
        }
    }
    return memory;
}

UniqueGlobal ScreenDib(int width, int height) {
    UniqueGlobal memory = NewDib(width, height);
    // Unlike DibOf, this does not throw; the caller gets the empty block and decides.
    if (!memory) return memory;
    {
        GlobalLockScope<BYTE> data(memory.get());
        auto* rows = reinterpret_cast<uint32_t*>(data.get() + sizeof(BITMAPINFOHEADER));
        for (int y = 0; y < height; ++y) {
            uint32_t* row = rows + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width);
            for (int x = 0; x < width; ++x) row[x] = ScreenPixel(x, y, width, height);
        }
    }
    return memory;
}

}  // namespace pixgrab::testing
