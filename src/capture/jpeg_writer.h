#pragma once
// Captures saved as JPEG: the picture goes to a scratch BMP, the encoder library DIjpg.dll turns
// that file into the JPEG at the destination, and the scratch file is removed again.

#include <cstdint>
#include <string>
#include <vector>

#include "win32/handles.h"
#include "imaging/picture.h"
#include "jpeg/dijpg.h"

namespace pixgrab {

class JpegWriter {
public:
    // `libraryPath`: full path of DIjpg.dll. Nothing is loaded until the first Write.
    explicit JpegWriter(std::wstring libraryPath);

    // Writes the picture as a JPEG at `destination`, replacing any file there. `quality` (0 to
    // 100) and `progressive` (the check box's state) go to the encoder unchanged. Throws Error when
    // the library or its entry point is missing, the scratch file cannot be written, or the
    // encoder reports a failure; no scratch file remains on any path.
    void Write(const Picture& picture, const std::wstring& destination, int quality, int progressive);

    // The same JPEG as bytes, made through scratch files in the user's temporary folder, which are
    // gone again on every path.
    std::vector<uint8_t> Encode(const Picture& picture, int quality, int progressive);

private:
    DIWriteJpgFn Encoder();

    std::wstring libraryPath_;
    UniqueLibrary library_;
    DIWriteJpgFn encode_ = nullptr;
};

}  // namespace pixgrab
