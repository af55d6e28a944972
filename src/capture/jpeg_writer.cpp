/*
 * Saves a picture as JPEG by writing it to a scratch BMP and handing both paths to an encoder
 * library loaded on first use, then checking that a non-empty file came out. The library handle
 * and its entry point are kept together and filled in only once the lookup succeeds, so a failed
 * load leaves nothing cached. Encode reuses Write with a scratch destination and reads the result
 * back into memory. Every scratch file is owned by a TempFile and removed when it goes out of
 * scope, even when a step throws.
 */
#include "capture/jpeg_writer.h"

#include <windows.h>

#include <utility>

#include "imaging/bmp_writer.h"
#include "imaging/mapped_file.h"
#include "capture/temp_file.h"
#include "win32/errors.h"
#include "win32/handles.h"
#include "win32/library_loading.h"

namespace pixgrab {
namespace {

// Paths are quoted in messages so that ones with spaces read clearly.
std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// Failures on the input side name the scratch BMP and the others name the destination; an unknown
// code keeps its number in the message.
std::wstring DescribeFailure(int32_t result, const std::wstring& source, const std::wstring& destination) {
    switch (result) {
    case kDIJpgInvalidArgument:
        return L"DIjpg.dll was given no file to read or write";
    case kDIJpgCannotReadSource:
        return L"DIjpg.dll could not read the temporary bitmap " + Quoted(source);
    case kDIJpgUnsupportedSource:
        return L"DIjpg.dll did not accept the temporary bitmap " + Quoted(source);
    case kDIJpgCannotCreateDestination:
        return L"DIjpg.dll could not create the image file " + Quoted(destination);
    case kDIJpgEncodeFailed:
        return L"DIjpg.dll could not encode the image " + Quoted(destination) + L" (not enough memory?)";
    case kDIJpgCannotWriteDestination:
        return L"DIjpg.dll could not finish writing the image file " + Quoted(destination);
    default:
        return L"DIjpg.dll failed with code " + std::to_wstring(result) + L" writing " + Quoted(destination);
    }
}

}  // namespace

JpegWriter::JpegWriter(std::wstring libraryPath) : libraryPath_(std::move(libraryPath)) {}

DIWriteJpgFn JpegWriter::Encoder() {
    if (encode_) return encode_;
    // Tried again on every write until it works: a library put back in place is picked up.
    UniqueLibrary library = LoadOwnLibrary(libraryPath_);
    if (!library) ThrowLastError(L"Cannot load the JPEG encoder DIjpg.dll from " + Quoted(libraryPath_));
    auto address = ::GetProcAddress(library.get(), kDIWriteJpgExport);
    if (!address) ThrowLastError(L"The JPEG encoder DIjpg.dll at " + Quoted(libraryPath_) + L" has no DIWriteJpg");
    // Both members are set only after the entry point is found, so after a failure encode_ stays
    // null and the next call loads again.
    library_ = std::move(library);
    // The detour through void* converts the generic procedure address into the encoder's function
    // type.
    encode_ = reinterpret_cast<DIWriteJpgFn>(reinterpret_cast<void*>(address));
    return encode_;
}

void JpegWriter::Write(const Picture& picture, const std::wstring& destination, int quality, int progressive) {
    // The encoder is resolved before any scratch file exists, so a missing library fails without
    // touching the temporary folder.
    DIWriteJpgFn encode = Encoder();
    TempFile source;
    WriteScratchBmp(picture, source.path());
    // The encoder reads the scratch BMP by path and writes the destination itself; `source` still
    // exists here and is deleted when Write returns or throws.
    const int32_t result = encode(source.path().c_str(), destination.c_str(), quality, progressive);
    if (result != kDIJpgOk) throw Error(DescribeFailure(result, source.path(), destination));

    // An encoder that claims success without a file would lose the capture silently.
    WIN32_FILE_ATTRIBUTE_DATA written{};
    if (!::GetFileAttributesExW(destination.c_str(), GetFileExInfoStandard, &written))
        ThrowLastError(L"DIjpg.dll reported success but wrote no image at " + Quoted(destination));
    // Both halves of the 64-bit size must be zero for the file to count as empty.
    if (written.nFileSizeLow == 0 && written.nFileSizeHigh == 0) {
        ::DeleteFileW(destination.c_str());
        throw Error(L"DIjpg.dll reported success but wrote an empty image at " + Quoted(destination));
    }
}

std::vector<uint8_t> JpegWriter::Encode(const Picture& picture, int quality, int progressive) {
    TempFile destination;
    Write(picture, destination.path(), quality, progressive);
    // Released before the scratch file is deleted.
    const MappedFile written(destination.path());
    // The bytes are copied out because the mapping ends on return, before the scratch file is
    // deleted.
    return std::vector<uint8_t>(written.bytes().begin(), written.bytes().end());
}

}  // namespace pixgrab
