/*
 * Gives the unit tests a reader for the program's BMP and JPEG output that shares no code with the
 * writer, plus the pictures, file helpers and scratch folders the tests need. ReadBmpFile and
 * ReadJpegFile both load the whole file through ReadFileBytes. They fill a DecodedImage whose
 * pixels are 0x00RRGGBB, top row first. JPEG decoding runs through libjpeg, whose errors jump back
 * into Decode and become a std::runtime_error through Fail. NoisePicture and ScreenPicture build a
 * Picture from the same pixel functions that tests later compare decoded images against.
 * ScratchFolder makes a uniquely named temporary folder and RemoveTree deletes it when the
 * ScratchFolder is destroyed.
 */
#include "unit/image_files.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>

#include "win32/text.h"

namespace pixgrab::testing {
namespace {

// Every reading or writing failure in this file ends here, so callers see one exception type
// carrying a message.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// Uses memcpy so reads at unaligned offsets are allowed. The caller must keep offset + sizeof(T)
// inside bytes; ReadBmpFile's 54-byte minimum covers its furthest read, at offset 50.
template <typename T>
T Field(const std::vector<uint8_t>& bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// pub must stay the first member, because libjpeg hands back only cinfo->err and JumpOnError casts
// that pointer to the whole struct. jump is the five-word buffer that __builtin_setjmp requires,
// and message holds the text for the exception.
struct JpegErrors {
    jpeg_error_mgr pub;
    void* jump[5];
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default exit: it formats the error into errors->message and then jumps to the
// __builtin_setjmp in Decode, which returns false.
[[noreturn]] void JumpOnError(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    __builtin_longjmp(errors->jump, 1);
}

// Drops libjpeg's warnings instead of printing them, so a corrupt file fails only through
// JumpOnError.
void IgnoreMessage(j_common_ptr) {}

// Only plain data lives in this frame, so libjpeg's error jump skips no destructor.
bool Decode(const std::vector<uint8_t>& bytes, JpegFile& out, JpegErrors& errors) {
    jpeg_decompress_struct cinfo{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpOnError;
    errors.pub.output_message = IgnoreMessage;
    // Returns 0 when first called and nonzero after a jump. Destroying cinfo there frees whatever
    // libjpeg had allocated before the error.
    if (__builtin_setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    out.components = cinfo.num_components;
    out.progressive = cinfo.progressive_mode != 0;
    out.densityUnit = cinfo.density_unit;
    out.xDensity = cinfo.X_density;
    out.yDensity = cinfo.Y_density;
    cinfo.out_color_space = JCS_EXT_BGRX;  // one uint32_t per pixel, as the program holds them
    jpeg_start_decompress(&cinfo);
    out.image.width = static_cast<int>(cinfo.output_width);
    out.image.height = static_cast<int>(cinfo.output_height);
    // Widening to size_t before multiplying keeps width × height from wrapping in unsigned int.
    out.image.pixels.resize(size_t{cinfo.output_width} * cinfo.output_height);
    // Reads one scanline per call, each written straight into its own row of out.image.pixels.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(out.image.pixels.data() + size_t{cinfo.output_scanline} * cinfo.output_width);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Deletes depth-first, because RemoveDirectoryW removes only empty folders; individual failures
// are ignored.
void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // Skipping these avoids recursing into the folder itself or its parent.
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                ::DeleteFileW(path.c_str());
        } while (::FindNextFileW(find, &found));
        ::FindClose(find);
    }
    ::RemoveDirectoryW(folder.c_str());
}

}  // namespace

// Mixes x and y by multiplying, xoring and shifting, so all 32 bits of neighbouring pixels differ.
// The result is deterministic, which lets tests recompute the expected value of any pixel.
uint32_t NoisePixel(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ (h >> 12);
}

// width and height must be nonzero. Example: at (0,0), r = g = 0 and b = 160, and no block rule
// matches, so the result is 0x0000A0.
uint32_t ScreenPixel(int x, int y, int width, int height) {
    // A diagonal gradient for the background.
    uint32_t r = static_cast<uint32_t>(x * 255 / width);
    uint32_t g = static_cast<uint32_t>(y * 255 / height);
    uint32_t b = static_cast<uint32_t>(160 + (x + y) * 64 / (width + height));
    // Window-like flat blocks.
    if ((x / 96 + y / 64) % 5 == 1) r = 240, g = 240, b = 235;
    if ((x / 160) % 4 == 2 && (y / 48) % 3 == 0) r = 30, g = 90, b = 200;
    // Text-like strokes: short dark runs on light rows.
    if ((y % 18) < 11 && (y % 18) > 2 && ((x * 7 + y * 3) % 23) < 3 && (x / 96 + y / 64) % 5 == 1) r = g = b = 20;
    // Each channel is at most 255, so the top byte is always zero.
    return (r << 16) | (g << 8) | b;
}

namespace {
// Fills the picture one row at a time through row(y), calling pixel for every (x, y).
template <typename PixelFn>
Picture MakePicture(int width, int height, PixelFn pixel) {
    Picture picture = Picture::Create(width, height);
    for (int y = 0; y < height; ++y) {
        uint32_t* row = picture.row(y);
        for (int x = 0; x < width; ++x) row[x] = pixel(x, y);
    }
    return picture;
}
}  // namespace

Picture NoisePicture(int width, int height) { return MakePicture(width, height, NoisePixel); }

Picture ScreenPicture(int width, int height) {
    return MakePicture(width, height, [=](int x, int y) { return ScreenPixel(x, y, width, height); });
}

BmpFile ReadBmpFile(const std::wstring& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    // 54 bytes is the 14-byte file header plus the smallest, 40-byte, info header.
    if (bytes.size() < 54) Fail("BMP shorter than its headers");
    if (bytes[0] != 'B' || bytes[1] != 'M') Fail("BMP signature is not BM");
    if (Field<uint32_t>(bytes, 2) != bytes.size()) Fail("BMP bfSize is not the file's size");
    if (Field<uint32_t>(bytes, 6) != 0) Fail("BMP reserved fields are not zero");
    const uint32_t offset = Field<uint32_t>(bytes, 10);
    const uint32_t infoSize = Field<uint32_t>(bytes, 14);
    // Widening to 64 bits keeps a huge infoSize from wrapping the sum past the check.
    if (infoSize < 40 || 14 + uint64_t{infoSize} > bytes.size()) Fail("BMP info header size is wrong");
    if (offset < 14 + infoSize || offset > bytes.size()) Fail("BMP pixel offset is outside the file");

    BmpFile bmp;
    const int32_t width = Field<int32_t>(bytes, 18);
    const int32_t height = Field<int32_t>(bytes, 22);
    if (Field<uint16_t>(bytes, 26) != 1) Fail("BMP planes is not 1");
    bmp.bitCount = Field<uint16_t>(bytes, 28);
    if (bmp.bitCount != 24 && bmp.bitCount != 32) Fail("BMP depth is not 24 or 32 bits");
    if (Field<uint32_t>(bytes, 30) != BI_RGB) Fail("BMP is compressed");
    bmp.imageSize = Field<uint32_t>(bytes, 34);
    bmp.xPixelsPerMeter = Field<int32_t>(bytes, 38);
    bmp.yPixelsPerMeter = Field<int32_t>(bytes, 42);
    // A negative height marks rows stored top-down; zero and sizes beyond 65536 are rejected.
    if (width <= 0 || height == 0 || width > 65536 || height > 65536 || height < -65536) Fail("BMP size is wrong");

    bmp.topDown = height < 0;
    bmp.image.width = width;
    bmp.image.height = bmp.topDown ? -height : height;
    const size_t bytesPerPixel = bmp.bitCount / 8;
    // Rows are padded to 4 bytes. For example, a width of 3 at 24 bits is 9 bytes, so the stride
    // is 12.
    const size_t stride = (width * bytesPerPixel + 3) & ~size_t{3};
    const size_t dataSize = stride * bmp.image.height;
    if (bmp.imageSize != 0 && bmp.imageSize != dataSize) Fail("BMP biSizeImage disagrees with its rows");
    if (bytes.size() - offset < dataSize) Fail("BMP rows run past the end of the file");

    bmp.image.pixels.resize(size_t{static_cast<size_t>(width)} * bmp.image.height);
    for (int y = 0; y < bmp.image.height; ++y) {
        // A bottom-up file stores the image's last row first.
        const int stored = bmp.topDown ? y : bmp.image.height - 1 - y;
        const uint8_t* in = bytes.data() + offset + stride * stored;
        // Each pixel is stored as B, G, R in that order; the fourth byte of a 32-bit pixel is
        // skipped.
        for (int x = 0; x < width; ++x, in += bytesPerPixel)
            bmp.image.pixels[size_t{static_cast<size_t>(y)} * width + x] = in[0] | (in[1] << 8) | (in[2] << 16);
    }
    return bmp;
}

JpegFile ReadJpegFile(const std::wstring& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    JpegFile jpeg;
    JpegErrors errors{};
    if (!Decode(bytes, jpeg, errors)) Fail(std::string("not a valid JPEG: ") + errors.message);
    for (uint32_t& pixel : jpeg.image.pixels) pixel &= 0xFFFFFF;  // libjpeg fills the X byte
    return jpeg;
}

std::vector<uint8_t> JpegHeaderMarkers(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) Fail("JPEG does not start with SOI");
    std::vector<uint8_t> markers{0xD8};
    size_t at = 2;
    while (true) {
        // There must be room for 0xFF, the marker byte and the two length bytes.
        if (at + 4 > bytes.size() || bytes[at] != 0xFF) Fail("JPEG segment structure is broken");
        const uint8_t marker = bytes[at + 1];
        markers.push_back(marker);
        if (marker == 0xDA) return markers;  // entropy-coded data follows the first scan header
        // The big-endian length counts its own two bytes. For example, an APP0 segment at at = 2
        // with length 16 puts the next marker at 20.
        const size_t length = (size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (length < 2) Fail("JPEG segment length is wrong");
        at += 2 + length;
    }
}

std::vector<uint8_t> ReadFileBytes(const std::wstring& path) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) Fail("cannot open " + NarrowUtf8(path));
    LARGE_INTEGER size{};
    ::GetFileSizeEx(file, &size);
    std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // An empty file skips ReadFile and counts as a successful read.
    const BOOL ok = bytes.empty() || ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    ::CloseHandle(file);
    if (!ok || (!bytes.empty() && read != bytes.size())) Fail("cannot read " + NarrowUtf8(path));
    return bytes;
}

void WriteFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    // CREATE_ALWAYS truncates any existing file. A share mode of 0 keeps others from opening it
    // while it is being written.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) Fail("cannot create " + NarrowUtf8(path));
    DWORD written = 0;
    const BOOL ok =
        bytes.empty() || ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    if (!ok || (!bytes.empty() && written != bytes.size())) Fail("cannot write " + NarrowUtf8(path));
}

bool FileExists(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // Folders count as not existing.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::wstring> FilesIn(const std::wstring& folder, const std::wstring& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((folder + L"\\" + pattern).c_str(), &found);
    // No match yields an empty list; folders that match are left out.
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return names;
}

std::wstring TestProgramFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    // Removes the trailing backslash and the program's file name.
    return folder.substr(0, folder.find_last_of(L'\\'));
}

ScratchFolder::ScratchFolder() {
    // The counter lasts for the whole process. Together with the process id it keeps the names of
    // concurrent ScratchFolders distinct, and the 100 attempts step past names that are already
    // taken.
    static unsigned counter = 0;
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
    // GetTempPathW returns 0 on failure, or a length above MAX_PATH when the path does not fit the
    // buffer.
    if (length == 0 || length > MAX_PATH) Fail("no temporary folder");
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = std::wstring(temp, length) + L"pixgrab-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter);
        if (::CreateDirectoryW(path_.c_str(), nullptr)) return;
    }
    Fail("cannot create a scratch folder");
}

// Everything inside the folder is deleted with it, including files that tests are still writing.
ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

}  // namespace pixgrab::testing
