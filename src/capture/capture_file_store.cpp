#include "capture/capture_file_store.h"

#include <utility>

#include "capture/capture_publisher.h"
#include "capture/capture_verifier.h"
#include "capture/naming.h"
#include "imaging/bmp_writer.h"
#include "imaging/png_codec.h"

namespace pixgrab {

CaptureFileStore::CaptureFileStore(std::wstring encoderLibrary) : jpeg_(std::move(encoderLibrary)) {}

EncodedCapture CaptureFileStore::Encode(const Picture& picture, const FormatChoice& format) {
    EncodedCapture encoded;
    switch (format.format) {
        case OutputFormat::Bmp:
            encoded.bytes = EncodeBmp(picture);
            encoded.extension = L".bmp";
            break;
        case OutputFormat::Png:
            encoded.bytes = EncodePng(picture);
            encoded.extension = L".png";
            break;
        case OutputFormat::Jpeg:
            encoded.bytes = jpeg_.Encode(picture, format.quality, format.progressive);
            encoded.extension = L".jpg";
            break;
    }
    // An encoding that does not hold the picture is a failed write: the picture is kept.
    VerifyEncoding(picture, encoded.bytes, format.format);
    return encoded;
}

std::wstring CaptureFileStore::Publish(const EncodedCapture& capture, const std::wstring& folder,
                                       const SYSTEMTIME& when) {
    return PublishCaptureFile(capture.bytes, folder, FolderWithSeparator(folder) + CaptureFileName(when),
                              capture.extension);
}

}  // namespace pixgrab
