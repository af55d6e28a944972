#include "capture/capture_file_writer.h"

#include <windows.h>

#include <utility>

#include "imaging/bmp_writer.h"
#include "capture/capture_verifier.h"

namespace pixgrab {

CaptureFileWriter::CaptureFileWriter(std::wstring encoderLibrary) : jpeg_(std::move(encoderLibrary)) {}

void CaptureFileWriter::Write(const Picture& picture, const std::wstring& path, const FormatChoice& format) {
    if (format.format == OutputFormat::Bmp) {
        WriteBmp(picture, path);
    } else {
        jpeg_.Write(picture, path, format.quality, format.progressive);
    }
    // A file that does not read back is a failed write: it goes, and the image stays on the
    // clipboard for the next tick.
    try {
        VerifyCaptureFile(picture, path, format.format);
    } catch (...) {
        ::DeleteFileW(path.c_str());
        throw;
    }
}

}  // namespace pixgrab
