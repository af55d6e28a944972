#pragma once
// The capture store of the running program: BMP and PNG bytes from our own writers or JPEG bytes
// from the encoder library, each checked against the picture, then published into the capture
// folder.

#include <string>

#include "capture/capture_engine.h"
#include "capture/jpeg_writer.h"

namespace pixgrab {

class CaptureFileStore : public CaptureStore {
public:
    // `encoderLibrary`: full path of DIjpg.dll, loaded on the first JPEG capture.
    explicit CaptureFileStore(std::wstring encoderLibrary);

    EncodedCapture Encode(const Picture& picture, const FormatChoice& format) override;
    std::wstring Publish(const EncodedCapture& capture, const std::wstring& folder, const SYSTEMTIME& when) override;

private:
    JpegWriter jpeg_;
};

}  // namespace pixgrab
