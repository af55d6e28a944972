#pragma once
// Uncompressed 32-bit device-independent bitmaps, the form screenshots take on the clipboard.

#include <windows.h>

#include "imaging/picture.h"
#include "win32/handles.h"

namespace pixgrab::testing {

// The header of a 32-bit BI_RGB bitmap; a negative height makes it top-down.
BITMAPINFOHEADER Dib32Header(int width, int height);

// The picture as a bottom-up 32-bit CF_DIB, the way screenshots arrive. Throws pixgrab::Error when
// there is no memory for it.
UniqueGlobal DibOf(const Picture& picture);

// ScreenPixel's picture made straight into a CF_DIB, for sizes too large to hold as a Picture as
// well; empty when the system has no memory for it.
UniqueGlobal ScreenDib(int width, int height);

}  // namespace pixgrab::testing
