#pragma once
// DIjpg.dll: turns a BMP file into a JPEG file. The program loads it on its first JPEG capture
// and hands it the image only through a bitmap file, so the encoder can be replaced by any
// library with this one export.

#include <cstdint>

extern "C" {

// Reads the 24-bit or 32-bit uncompressed BMP at `sourceBmp` and writes its JPEG encoding at
// `destination` (replaced if it exists). Both paths are UTF-16. `quality` is clamped to 1..100
// (0 and below encode as 1); any non-zero `progressive` writes a progressive JPEG. Returns
// kDIJpgOk or one of the failure codes below; after a failure no file is left at `destination`.
int32_t __stdcall DIWriteJpg(const wchar_t* sourceBmp, const wchar_t* destination, int32_t quality,
                             int32_t progressive);

}  // extern "C"

using DIWriteJpgFn = int32_t(__stdcall*)(const wchar_t* sourceBmp, const wchar_t* destination,
                                         int32_t quality, int32_t progressive);

// The name the library exports the function under.
inline constexpr char kDIWriteJpgExport[] = "DIWriteJpg";

// DIWriteJpg's results.
enum DIJpgResult : int32_t {
    kDIJpgOk = 0,
    kDIJpgInvalidArgument = 1,         // a path is missing
    kDIJpgCannotReadSource = 2,        // the source cannot be opened or read
    kDIJpgUnsupportedSource = 3,       // not a BMP, damaged, or not 24/32-bit uncompressed
    kDIJpgCannotCreateDestination = 4, // the destination cannot be created
    kDIJpgEncodeFailed = 5,            // the encoder refused the image or ran out of memory
    kDIJpgCannotWriteDestination = 6,  // writing the destination failed part way (disk full...)
};
