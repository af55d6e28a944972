#include "imaging/png_rows.h"

#include <cstring>
#include <new>

#include <png.h>
#include <zlib.h>

namespace pixgrab {
namespace {

static_assert(PngSettings::kNone == PNG_FILTER_NONE && PngSettings::kSub == PNG_FILTER_SUB &&
              PngSettings::kUp == PNG_FILTER_UP && PngSettings::kAverage == PNG_FILTER_AVG &&
              PngSettings::kPaeth == PNG_FILTER_PAETH && PngSettings::kAll == PNG_ALL_FILTERS);
static_assert(PngSettings::kDefault == Z_DEFAULT_STRATEGY && PngSettings::kFiltered == Z_FILTERED &&
              PngSettings::kHuffmanOnly == Z_HUFFMAN_ONLY && PngSettings::kRle == Z_RLE);

// What both directions share: where libpng jumps back to, and why it did.
struct Jump {
    void* target[5];  // for GCC's built-in jump: the C runtime's longjmp on 64-bit MinGW unwinds
                      // through SEH, which is not dependable across libpng's frames
    char message[160] = "";
    bool outOfMemory = false;
};

[[noreturn]] void JumpOnError(png_structp png, png_const_charp message) {
    Jump* jump = static_cast<Jump*>(png_get_error_ptr(png));
    std::strncpy(jump->message, message ? message : "", sizeof jump->message - 1);
    jump->outOfMemory = message && (std::strstr(message, "memory") || std::strstr(message, "Memory"));
    __builtin_longjmp(jump->target, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}  // no console to go to; damage that matters is an error

// A transparent colour is the only ancillary chunk that changes the pixels; text, profiles and
// the rest are skipped unread.
void SkipAncillaryChunksButTransparency(png_structp png) {
    static const png_byte transparency[] = {'t', 'R', 'N', 'S', '\0'};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, transparency, 1);
}

}  // namespace

struct PngReader::Session : Jump {
    std::span<const uint8_t> bytes;
    size_t position = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngInfo header;
    PngFailure failure = PngFailure::kNone;

    bool Fail(PngFailure why) noexcept {
        failure = why;
        return false;
    }
    bool Failed() noexcept { return Fail(outOfMemory ? PngFailure::kNoMemory : PngFailure::kDamaged); }
};

namespace {

void ReadFromMemory(png_structp png, png_bytep data, size_t length) {
    auto* session = static_cast<PngReader::Session*>(png_get_io_ptr(png));
    if (session->bytes.size() - session->position < length) png_error(png, "the file is cut short");
    std::memcpy(data, session->bytes.data() + session->position, length);
    session->position += length;
}

}  // namespace

PngReader::PngReader(std::span<const uint8_t> bytes) : session_(std::make_unique<Session>()) {
    session_->bytes = bytes;
}

PngReader::~PngReader() {
    if (session_->png) png_destroy_read_struct(&session_->png, &session_->info, nullptr);
}

PngFailure PngReader::failure() const noexcept { return session_->failure; }
const char* PngReader::message() const noexcept { return session_->message; }

bool PngReader::ReadInfo(PngInfo& info) noexcept {
    Session& s = *session_;
    if (s.png) return s.Fail(PngFailure::kDamaged);  // read once only
    if (s.bytes.size() < 8 || png_sig_cmp(s.bytes.data(), 0, 8) != 0) return s.Fail(PngFailure::kNotPng);
    // Armed before the structure is made: libpng reports a failure to make it through the same jump.
    if (__builtin_setjmp(s.target)) return s.Failed();
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, JumpOnError, IgnoreWarning);
    if (!s.png) return s.Fail(PngFailure::kNoMemory);
    s.info = png_create_info_struct(s.png);
    if (!s.info) return s.Fail(PngFailure::kNoMemory);
    png_set_read_fn(s.png, &s, ReadFromMemory);
    // Any size the format allows is read; the caller refuses what it cannot hold, as "too large"
    // rather than "damaged".
    png_set_user_limits(s.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    SkipAncillaryChunksButTransparency(s.png);
    png_read_info(s.png, s.info);

    const png_byte colourType = png_get_color_type(s.png, s.info);
    s.header.width = static_cast<int>(png_get_image_width(s.png, s.info));
    s.header.height = static_cast<int>(png_get_image_height(s.png, s.info));
    s.header.hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(s.png, s.info, PNG_INFO_tRNS);
    s.header.interlaced = png_get_interlace_type(s.png, s.info) != PNG_INTERLACE_NONE;
    info = s.header;
    return true;
}

bool PngReader::ReadRows(RowSink& sink) noexcept {
    Session& s = *session_;
    if (!s.png || s.failure != PngFailure::kNone) return s.Fail(PngFailure::kDamaged);
    if (__builtin_setjmp(s.target)) return s.Failed();
    // Whatever the file holds comes out as B, G, R, A bytes: the picture's 0xAARRGGBB. Palettes,
    // grey and fewer than 8 bits are widened, 16 bits rounded to 8, a transparent colour becomes
    // alpha, and an opaque image gets a zero fourth byte.
    png_set_expand(s.png);
    png_set_scale_16(s.png);
    png_set_gray_to_rgb(s.png);
    png_set_bgr(s.png);
    if (!s.header.hasAlpha) png_set_filler(s.png, 0, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    if (png_get_rowbytes(s.png, s.info) != static_cast<size_t>(s.header.width) * 4)
        png_error(s.png, "the rows do not come out as 4 bytes a pixel");
    for (int pass = 0; pass < passes; ++pass) {
        const bool last = pass == passes - 1;
        for (int y = 0; y < s.header.height; ++y) {
            png_read_row(s.png, reinterpret_cast<png_bytep>(sink.Row(y)), nullptr);
            if (last) sink.RowDone(y);
        }
    }
    png_read_end(s.png, nullptr);
    return true;
}

PngSettings ScreenshotPngSettings() noexcept {
    PngSettings settings;
    settings.level = 6;
    settings.filters = PngSettings::kAll;
    settings.strategy = PngSettings::kDefault;
    return settings;
}

namespace {

struct WriteSession : Jump {
    std::vector<uint8_t>* out = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
};

void AppendToVector(png_structp png, png_bytep data, size_t length) {
    auto* session = static_cast<WriteSession*>(png_get_io_ptr(png));
    bool appended = true;
    try {
        session->out->insert(session->out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        appended = false;
    }
    if (!appended) png_error(png, "Out of memory for the compressed image");
}

void NothingToFlush(png_structp) {}

}  // namespace

bool EncodePngRows(const uint32_t* pixels, size_t stride, int width, int height, bool alpha,
                   const PngSettings& settings, std::vector<uint8_t>& out) noexcept {
    WriteSession s;
    s.out = &out;
    if (__builtin_setjmp(s.target)) {
        png_destroy_write_struct(&s.png, &s.info);
        return false;
    }
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, JumpOnError, IgnoreWarning);
    if (!s.png) return false;
    s.info = png_create_info_struct(s.png);
    if (!s.info) png_error(s.png, "Out of memory");
    png_set_write_fn(s.png, &s, AppendToVector, NothingToFlush);
    png_set_compression_level(s.png, settings.level);
    png_set_compression_strategy(s.png, settings.strategy);
    png_set_filter(s.png, PNG_FILTER_TYPE_BASE, settings.filters);
    // Large IDAT chunks: fewer chunk headers and calls for a picture of megabytes.
    png_set_compression_buffer_size(s.png, 256 * 1024);
    png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(s.png, s.info);
    // The picture's B, G, R, A (or unused) bytes go in as they lie.
    png_set_bgr(s.png);
    if (!alpha) png_set_filler(s.png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < height; ++y)
        png_write_row(s.png, reinterpret_cast<png_const_bytep>(pixels + static_cast<size_t>(y) * stride));
    png_write_end(s.png, nullptr);
    png_destroy_write_struct(&s.png, &s.info);
    return true;
}

}  // namespace pixgrab
