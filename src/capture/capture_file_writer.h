#pragma once
// The capture writer of the running program: a BMP or a JPEG by the format choice, then read back
// from the disk, so a file that does not hold the picture is never taken for a saved capture.

#include <string>

#include "capture/capture_cycle.h"
#include "capture/jpeg_writer.h"

namespace pixgrab {

class CaptureFileWriter : public CaptureWriter {
public:
    // `encoderLibrary`: full path of DIjpg.dll, loaded on the first JPEG capture.
    explicit CaptureFileWriter(std::wstring encoderLibrary);

    // Throws Error when the file cannot be written or does not read back as the picture; the file
    // is then gone.
    void Write(const Picture& picture, const std::wstring& path, const FormatChoice& format) override;

private:
    JpegWriter jpeg_;
};

}  // namespace pixgrab
