#pragma once
// The JPEG encoder the program uses (libjpeg-turbo), with the program's settings and no file at
// either end: the floor of the JPEG writer's time, and the size a capture would have.

#include <cstddef>

#include "imaging/picture.h"

namespace pixgrab::bench {

// The bytes the picture takes as a JPEG at `quality` (baseline 4:2:0, or progressive). Ends the
// bench when libjpeg refuses it.
size_t CompressInMemory(const Picture& picture, int quality, bool progressive = false);

}  // namespace pixgrab::bench
